// vaultcheck's own start, application object, InitInstance and Test dialog,
// ended as soon as the dialog shows.
#include <QApplication>

#include "close_on_show.h"
#include "vaultcheck.h"

CVaultcheckApp theApp;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CloseOnShow closer;
    application.installEventFilter(&closer);
    theApp.InitInstance();
    return 0;
}
