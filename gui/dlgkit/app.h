// The application object: exactly one, made by main and handed to AppMain,
// which calls its InitInstance and ends when that returns.
#ifndef DLGKIT_APP_H
#define DLGKIT_APP_H

#include <QString>
#include <functional>
#include <map>

#include "socket_init.h"

class QWidget;

namespace dlgkit {

inline constexpr unsigned ID_HELP = 0xE146;
// The string number of the prompt shown when help cannot be started; the
// program puts its text in its string table with its other strings.
inline constexpr int AFX_IDP_FAILED_TO_LAUNCH_HELP = 0xF107;
inline constexpr unsigned kHelpContextBase = 0x20000;

class App {
public:
    App();
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* instance();
    // The executable's file name without extension: every box's caption.
    static QString appName();

    // Returns whether to enter a message loop; a dialog program returns
    // false once its dialog has closed.
    virtual bool InitInstance() { return false; }

    // Routes a command through the handler table; false if none takes it.
    bool OnCmdMsg(unsigned command);
    // Help for the window with this help context (0x20000 + template id).
    void RequestHelp(unsigned context);

    QWidget* m_pMainWnd = nullptr;

protected:
    void OnCommandId(unsigned command, std::function<void()> handler) { handlers_[command] = std::move(handler); }
    // Asks the help engine for the current context's topic; prompts if it
    // refuses.
    void OnHelp();

private:
    // One object at a time is the application; a second (made by a test)
    // hands the role back when it goes.
    App* previous_;
    std::map<unsigned, std::function<void()>> handlers_;
    unsigned helpContext_ = 0;
};

// The program's main routine: makes the Qt application, runs the
// application object's InitInstance and returns the exit code.
int AppMain(int argc, char** argv, App& app);

// Asks for the help topic in helpFile. The program has no help engine, so
// every request is refused.
bool WinHelp(const QString& helpFile, unsigned topic);

} // namespace dlgkit

#endif
