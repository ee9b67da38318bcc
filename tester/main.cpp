#include "dlgkit/app.h"
#include "vaultcheck.h"

int main(int argc, char** argv)
{
    // The one application object, for the life of the program.
    CVaultcheckApp app;
    return dlgkit::AppMain(argc, argv, app);
}
