/*
 * Keeps a pointer to the current application object and runs the program through it. AppMain makes
 * the QApplication before it calls InitInstance, so that widgets can be made there, and enters the
 * event loop only if that returns true. RequestHelp stores the context before it routes ID_HELP,
 * because a handler takes no arguments and OnHelp reads the stored value.
 */
#include "app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include "message_box.h"
#include "resources.h"

namespace dlgkit {

namespace {

App* g_app = nullptr;

} // namespace

App::App() : previous_(g_app)
{
    g_app = this;
}

App::~App()
{
    if (g_app == this) {
        g_app = previous_;
    }
}

App* App::instance()
{
    return g_app;
}

QString App::appName()
{
    const QString path = QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
    // Only the last extension is dropped: "tool.v2.exe" gives "tool.v2".
    return QFileInfo(path).completeBaseName();
}

bool App::OnCmdMsg(unsigned command)
{
    const auto found = handlers_.find(command);
    if (found == handlers_.end()) {
        return false;
    }
    found->second();
    return true;
}

void App::RequestHelp(unsigned context)
{
    helpContext_ = context;
    OnCmdMsg(ID_HELP);
}

void App::OnHelp()
{
    if (!WinHelp(appName() + QStringLiteral(".HLP"), helpContext_)) {
        MessageBox(QApplication::activeWindow(), LoadString(AFX_IDP_FAILED_TO_LAUNCH_HELP), MessageIcon::Exclamation);
    }
}

int AppMain(int argc, char** argv, App& app)
{
    QApplication application(argc, argv);
    if (!app.InitInstance()) {
        return 0;
    }
    return QApplication::exec();
}

bool WinHelp(const QString& /*helpFile*/, unsigned /*topic*/)
{
    return false;
}

} // namespace dlgkit
