// A Test dialog on screen (offscreen), a stand-in HSM on loopback, and
// message boxes answered by the test instead of a person.
#ifndef VAULTCHECK_TESTS_DIALOG_FIXTURE_H
#define VAULTCHECK_TESTS_DIALOG_FIXTURE_H

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "dlgkit/ip_address_ctrl.h"
#include "dlgkit/message_box.h"
#include "resource.h"
#include "server.h"
#include "vaultcheckDlg.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class DialogTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a stand-in HSM with TRX48, RACAL (header 8) and CPCC listeners.
    void startHsm(hsmsim::Fault fault = hsmsim::Fault::None);

    QLineEdit* edit(int id) const { return qobject_cast<QLineEdit*>(dialog->GetDlgItem(id)); }
    QPlainTextEdit* box(int id) const { return qobject_cast<QPlainTextEdit*>(dialog->GetDlgItem(id)); }
    QAbstractButton* button(int id) const { return qobject_cast<QAbstractButton*>(dialog->GetDlgItem(id)); }

    // Types into a field as a person would, replacing what it held.
    void retype(QWidget* field, const QString& text);
    // Types the loopback address into the address box, moving on with dots.
    void typeLoopbackAddress();
    // Points the dialog at the stand-in HSM for the command type's listener.
    void aimAt(int commandType);
    void click(QWidget* widget);
    // Presses 测试 and waits until the exchange is done.
    void pressTest();
    // Aims at the RACAL listener, types NC as a person would and presses 测试.
    void sendNcToRacal();
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

    QStringList messages() const;

    std::unique_ptr<hsmsim::Server> hsm;
    std::unique_ptr<CVaultcheckDlg> dialog;
    std::vector<dlgkit::MessageBoxRequest> boxes;
};

#endif
