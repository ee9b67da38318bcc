// Renders the Test dialog after a RACAL exchange with a stand-in HSM, the
// dialog waiting on a silent one, and the About box, to PNG files, from the
// real widgets.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdio>

#include "cryptolink.h"
#include "dlgkit/ip_address_ctrl.h"
#include "dlgkit/message_box.h"
#include "resource.h"
#include "resources.h"
#include "server.h"
#include "vaultcheckDlg.h"

// Drives one dialog through two exchanges in turn, first with a server that answers and then with
// a silent one, grabbing the window after the first and in the middle of the second. There is no
// application.exec(), so windows and exchanges advance only while the loops here process events.
// The exit status is 0 only if all three pictures were saved.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(outDir);
    vaultcheck::RegisterResources();
    // Answers OK at once, so a run needs nobody there to click.
    dlgkit::setMessageBoxHandler([](const dlgkit::MessageBoxRequest& box) {
        std::fprintf(stderr, "message: %s\n", box.text.toUtf8().constData());
        return dlgkit::IDOK;
    });

    hsmsim::ServerConfig config;
    // Port 0 leaves the choice to the system; hsm.port(0) below asks for the first listener's real
    // port.
    config.listeners = {{{vaultcheck::CommandType::Racal, 8, 0}, "127.0.0.1", 0}};
    hsmsim::Server hsm(config);

    CVaultcheckDlg dialog;
    dialog.Create();
    dialog.m_ctlAddress->SetAddress(0x7F000001); // loopback: the stand-in HSM
    qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_PORT))->setText(QString::number(hsm.port(0)));
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(IDC_RACAL))->click();
    qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(IDC_REQUEST))->setPlainText(QStringLiteral("NC"));
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(dlgkit::IDOK))->click();
    while (dialog.ExchangeRunning()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // One more pass for updates still queued when the exchange ended, so the picture shows them.
    QApplication::processEvents();
    const bool dialogSaved = dialog.grab().save(outDir + QStringLiteral("/dialog-racal.png"));

    // Waiting on an HSM that never answers: inputs and 测试 off, 退出 live.
    auto silentConfig = config;
    silentConfig.fault = hsmsim::Fault::Silent;
    hsmsim::Server silent(silentConfig);
    dialog.m_limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(1500)};
    qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_PORT))->setText(QString::number(silent.port(0)));
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(dlgkit::IDOK))->click();
    // Ten passes of about 20 ms, some 200 ms at most, stay well inside the limits of 2000 and 1500
    // ms, so the exchange is still pending when grabbed.
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // If the exchange has already ended, no picture is written and the run reports failure.
    const bool waitingSaved =
        dialog.ExchangeRunning() && dialog.grab().save(outDir + QStringLiteral("/dialog-waiting.png"));
    // The silent server is destroyed before the dialog, being declared later, so the exchange has
    // to be over before main returns.
    while (dialog.ExchangeRunning()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    CAboutDlg about;
    about.Create();
    QApplication::processEvents();
    const bool aboutSaved = about.grab().save(outDir + QStringLiteral("/about.png"));
    return dialogSaved && waitingSaved && aboutSaved ? 0 : 1;
}
