// The application object: checks that sockets can be used, then runs the
// Test dialog modally; the program ends when the dialog closes.
#ifndef VAULTCHECK_VAULTCHECK_H
#define VAULTCHECK_VAULTCHECK_H

#include <functional>

#include "dlgkit/app.h"

class CVaultcheckApp : public dlgkit::App {
public:
    CVaultcheckApp();
    ~CVaultcheckApp() override;

    bool InitInstance() override;

    // How the socket layer is started; tests replace it.
    std::function<bool()> m_startSockets = dlgkit::SocketInit;
};

#endif
