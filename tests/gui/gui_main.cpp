// The dialog tests run in one Qt application with the program's
// application object, as the program does.
#include <QApplication>
#include <gtest/gtest.h>

#include "resources.h"
#include "vaultcheck.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    CVaultcheckApp app;
    vaultcheck::RegisterResources();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
