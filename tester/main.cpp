#include "dlgkit/app.h"
#include "vaultcheck.h"

// The one application object, made before the main routine runs.
CVaultcheckApp theApp;

int main(int argc, char** argv)
{
    return dlgkit::AppMain(argc, argv);
}
