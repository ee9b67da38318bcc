// The dialog over TLS: the window menu's TLS entry, its settings window,
// and the Test button against a TLS stand-in with certificates made for the
// run.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialog_fixture.h"
#include "dialog_texts.h"
#include "stand_in_hsm.h"
#include "test_pki.h"

namespace {

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Answers the TLS settings window when it opens: does what the test asks
// there, then presses OK, or Cancel.
class TlsWindowDriver {
public:
    TlsWindowDriver(std::function<void(CTlsDlg&)> act, bool accept) : act_(std::move(act)), accept_(accept) { poll(); }
    bool opened = false;

private:
    void poll()
    {
        QTimer::singleShot(20, [this] {
            auto* window = qobject_cast<CTlsDlg*>(QApplication::activeModalWidget());
            if (window == nullptr) {
                if (++tries_ < 200) {
                    poll();
                }
                return;
            }
            opened = true;
            act_(*window);
            auto* buttons = window->findChild<QDialogButtonBox*>();
            QTest::mouseClick(buttons->button(accept_ ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
    }
    std::function<void(CTlsDlg&)> act_;
    bool accept_;
    int tries_ = 0;
};

// On its box, where a person clicks; the middle of a wide check box is
// beyond its label.
void tick(CTlsDlg& window, const char* name)
{
    auto* box = window.findChild<QCheckBox*>(name);
    ASSERT_NE(box, nullptr) << name;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

void typeInto(CTlsDlg& window, const char* name, const std::string& text)
{
    auto* field = window.findChild<QLineEdit*>(name);
    ASSERT_NE(field, nullptr) << name;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::fromStdString(text));
}

class TlsDialogTest : public DialogTest {
protected:
    static void SetUpTestSuite() { pki_ = std::make_unique<testsupport::StandardPkiFolder>(); }
    static void TearDownTestSuite() { pki_.reset(); }

    void startTlsHsm(const std::string& certificate)
    {
        auto config = testsupport::threeListeners();
        config.tls = hsmsim::TlsServerConfig{.certFile = pki_->path(certificate + ".pem"),
                                             .keyFile = pki_->path(certificate + ".key")};
        hsm = std::make_unique<hsmsim::Server>(config);
    }

    // Opens the settings window through the window menu's command; the Test
    // dialog is active again afterwards, as it is for a person.
    void openTlsSettings()
    {
        dialog->SendSysCommand(IDM_TLS);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    const dlgkit::SystemMenu::Entry& tlsEntry() const { return dialog->GetSystemMenu(false)->entries().back(); }

    // Turns TLS on in the settings window, trusting the CA in caFile.
    void chooseTls(const std::string& caFile = "ca.pem")
    {
        TlsWindowDriver driver(
            [&caFile](CTlsDlg& window) {
                tick(window, "use");
                typeInto(window, "caFile", pki_->path(caFile));
            },
            true);
        openTlsSettings();
        ASSERT_TRUE(driver.opened);
    }

    static inline std::unique_ptr<testsupport::StandardPkiFolder> pki_;
};

TEST_F(TlsDialogTest, TheSettingsWindowTurnsTlsOnAndTheEntryShowsIt)
{
    EXPECT_EQ(tlsEntry().text, q("TLS 设置(&T)..."));
    EXPECT_FALSE(tlsEntry().checked);
    chooseTls();
    EXPECT_TRUE(dialog->m_tls.enabled);
    EXPECT_TRUE(tlsEntry().checked);
    EXPECT_EQ(dialog->m_tls.settings.caFile, pki_->path("ca.pem"));
    EXPECT_TRUE(dialog->m_tls.settings.verify);
    // Cancel leaves the settings as they were.
    TlsWindowDriver cancelled([](CTlsDlg& window) { tick(window, "use"); }, false);
    openTlsSettings();
    EXPECT_TRUE(cancelled.opened);
    EXPECT_TRUE(dialog->m_tls.enabled);
    EXPECT_TRUE(tlsEntry().checked);
    // The caption stays the program's.
    EXPECT_EQ(dialog->windowTitle(), q("TRX48金融数据加密机测试程序"));
}

TEST_F(TlsDialogTest, TurningVerificationOffShowsAWarning)
{
    bool warnedBefore = true;
    bool warnedAfter = false;
    TlsWindowDriver driver(
        [&](CTlsDlg& window) {
            auto* warning = window.findChild<QLabel*>("warning");
            warnedBefore = warning->isVisible();
            tick(window, "verify");
            warnedAfter = warning->isVisible();
            EXPECT_EQ(warning->text(), q(vaultcheck::texts::kTlsVerifyOffWarning));
        },
        true);
    openTlsSettings();
    ASSERT_TRUE(driver.opened);
    EXPECT_FALSE(warnedBefore);
    EXPECT_TRUE(warnedAfter);
    EXPECT_FALSE(dialog->m_tls.settings.verify);
}

// Each labelled box: its label's Alt key takes focus to it, and the label
// shows the letter underlined, not an ampersand.
struct MnemonicCase {
    const char* field;
    Qt::Key key;
};

TEST_F(TlsDialogTest, EachFileAndNameBoxHasALabelWithItsAltKey)
{
    const MnemonicCase cases[] = {
        {"caFile", Qt::Key_A}, {"certFile", Qt::Key_C}, {"keyFile", Qt::Key_K}, {"serverName", Qt::Key_N}};
    TlsWindowDriver driver(
        [&cases](CTlsDlg& window) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            for (const MnemonicCase& c : cases) {
                auto* field = window.findChild<QLineEdit*>(c.field);
                ASSERT_NE(field, nullptr) << c.field;
                const QLabel* label = nullptr;
                for (const QLabel* candidate : window.findChildren<QLabel*>()) {
                    if (candidate->buddy() == field) {
                        label = candidate;
                    }
                }
                ASSERT_NE(label, nullptr) << c.field << " has no label that names it";
                // A label with a buddy draws its marked letter underlined and
                // gives it the Alt key; without one it shows the '&'.
                const QString marked = QStringLiteral("&") + QChar(static_cast<char16_t>(c.key));
                EXPECT_TRUE(label->text().contains(marked)) << c.field << ": " << label->text().toStdString();
            }
        },
        false);
    openTlsSettings();
    EXPECT_TRUE(driver.opened);
}

TEST_F(TlsDialogTest, TheTestButtonSpeaksTlsToAVerifiedHsm)
{
    startTlsHsm("server");
    chooseTls();
    aimAt(1);
    click(box(IDC_REQUEST));
    QTest::keyClicks(box(IDC_REQUEST), "NC");
    pressTest();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), q("ND007B4D1C9E2F6A80350007-0001"));
}

TEST_F(TlsDialogTest, AnUntrustedHsmIsAConnectFailureThatSaysWhy)
{
    startTlsHsm("untrusted");
    chooseTls();
    aimAt(0);
    click(box(IDC_REQUEST));
    QTest::keyClicks(box(IDC_REQUEST), "0102");
    pressTest();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().startsWith(q("连接加密机失败！"))) << messages().front().toStdString();
    EXPECT_TRUE(messages().front().contains(q("证书不受信任"))) << messages().front().toStdString();
    EXPECT_TRUE(box(IDC_RESULT)->toPlainText().isEmpty());
}

TEST_F(TlsDialogTest, AMissingCaFileIsReportedAndNothingIsSent)
{
    startTlsHsm("server");
    chooseTls("gone.pem");
    aimAt(0);
    click(box(IDC_REQUEST));
    QTest::keyClicks(box(IDC_REQUEST), "0102");
    pressTest();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains(q("gone.pem"))) << messages().front().toStdString();
    EXPECT_EQ(hsm->stats().accepted, 0u);
}

} // namespace
