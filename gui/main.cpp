#include "dlgkit/app.h"
#include "vaultcheck.h"
#include "vaultcheckDlg.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    // The one application object, for the life of the program.
    CVaultcheckApp app;
    const int status = dlgkit::AppMain(argc, argv, app);
    // A worker still blocked in the library is not waited for.
    if (CVaultcheckDlg::WorkersRunning() > 0) {
        std::quick_exit(status);
    }
    return status;
}
