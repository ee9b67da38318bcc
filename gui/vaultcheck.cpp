/*
 * Fixes the process language at construction; InitInstance then sets up resources, translations
 * and the icon before the socket check, whose failure message already draws on them.
 */
#include "vaultcheck.h"

#include <QApplication>

#include "dlgkit/message_box.h"
#include "language.h"
#include "dlgkit/resources.h"
#include "qt_translations.h"
#include "resource.h"
#include "resources.h"
#include "vaultcheckDlg.h"

CVaultcheckApp::CVaultcheckApp()
{
    // The dialog speaks Chinese whatever the locale, and so do the core's
    // refusals and system texts it shows.
    vaultcheck::SetProcessLanguage(vaultcheck::Language::Chinese);
    OnCommandId(dlgkit::ID_HELP, [this] { OnHelp(); });
}

CVaultcheckApp::~CVaultcheckApp() = default;

bool CVaultcheckApp::InitInstance()
{
    vaultcheck::RegisterResources();
    vaultcheck::LoadQtTranslations();
    QApplication::setApplicationVersion(QString::fromLatin1(vaultcheck::Version().version));
    QApplication::setWindowIcon(dlgkit::LoadIcon(IDR_MAINFRAME));
    // Runs before the dialog is built, so a failure leaves no window to own the message, hence the
    // null parent.
    if (!m_startSockets()) {
        dlgkit::MessageBox(nullptr, dlgkit::LoadString(IDP_SOCKETS_INIT_FAILED), dlgkit::MessageIcon::Exclamation);
        return false;
    }

    CVaultcheckDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // dlg is a local, so the pointer is cleared before it dangles.
    m_pMainWnd = nullptr;
    // Same result as the socket failure: callers cannot tell a normal close from it.
    return false;
}
