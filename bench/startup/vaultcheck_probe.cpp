// vaultcheck's own start, application object, InitInstance and Test dialog,
// ended as soon as the dialog shows.
#include <QApplication>

#include "close_on_show.h"
#include "vaultcheck.h"

int main(int argc, char** argv)
{
    CVaultcheckApp app;
    QApplication application(argc, argv);
    CloseOnShow closer;
    application.installEventFilter(&closer);
    app.InitInstance();
    return 0;
}
