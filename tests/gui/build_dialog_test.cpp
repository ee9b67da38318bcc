// The request builder window: its window menu entry while RACAL is chosen,
// the commands and fields of the commands file, a CA request built from
// its fields into 请求报文 and sent to the stand-in, a field that does not
// fit named while the window stays, and Cancel leaving the request alone.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialog_fixture.h"

namespace {

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Answers the builder window when it opens: does what the test asks there,
// then presses 确定 or 取消; with both, 确定 first and, the window still
// open, 取消.
class BuildWindowDriver {
public:
    enum class Then { Ok, Cancel, OkThenCancel };
    BuildWindowDriver(std::function<void(CBuildDlg&)> act, Then then) : act_(std::move(act)), then_(then) { poll(); }
    bool opened = false;
    bool stayedOpen = false;

private:
    void poll()
    {
        // Tied to the driver, so that a driver gone polls no more.
        QTimer::singleShot(20, &context_, [this] {
            auto* window = qobject_cast<CBuildDlg*>(QApplication::activeModalWidget());
            if (window == nullptr) {
                if (++tries_ < 200) {
                    poll();
                }
                return;
            }
            opened = true;
            act_(*window);
            auto* buttons = window->findChild<QDialogButtonBox*>();
            if (then_ != Then::Cancel) {
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }
            if (then_ != Then::Ok) {
                stayedOpen = window->isVisible();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            }
        });
    }
    std::function<void(CBuildDlg&)> act_;
    Then then_;
    int tries_ = 0;
    QObject context_;
};

void typeInto(CBuildDlg& window, const char* field, const char* text)
{
    auto* edit = qobject_cast<QLineEdit*>(window.editor(q(field)));
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, q(text));
}

void pick(CBuildDlg& window, const char* field, const char* value)
{
    auto* list = qobject_cast<QComboBox*>(window.editor(q(field)));
    ASSERT_NE(list, nullptr) << field;
    const int index = list->findData(q(value));
    ASSERT_GE(index, 0) << field << " " << value;
    list->setCurrentIndex(index);
}

const char* const kCaTyped = "CA19F8A1683BBE938DU29FDACEC7F536C99737825734769D930129EA22188B74427CF0101000123456789";

void fillCa(CBuildDlg& window)
{
    ASSERT_TRUE(window.Choose(q("CA")));
    typeInto(window, "TPK", "19F8A1683BBE938D");
    typeInto(window, "ZPK", "U29FDACEC7F536C99737825734769D930");
    pick(window, "maximum PIN length", "12");
    typeInto(window, "PIN block", "9EA22188B74427CF");
    pick(window, "source format", "01");
    pick(window, "destination format", "01");
    typeInto(window, "account number", "000123456789");
}

class BuildDialogTest : public DialogTest {
protected:
    bool buildEntryEnabled() const
    {
        for (const auto& entry : dialog->GetSystemMenu(false)->entries()) {
            if (entry.command == IDM_BUILD) {
                return entry.enabled;
            }
        }
        return false;
    }

    void openBuilder()
    {
        dialog->SendSysCommand(IDM_BUILD);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
};

TEST_F(BuildDialogTest, TheEntryStandsBeforeDecodeAndIsOfferedWhileRacalIsChosen)
{
    const auto& entries = dialog->GetSystemMenu(false)->entries();
    const auto build = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.command == IDM_BUILD; });
    ASSERT_NE(build, entries.end());
    EXPECT_EQ(build->text, q("按字段构造请求(&B)..."));
    ASSERT_NE(build + 1, entries.end());
    EXPECT_EQ((build + 1)->command, IDM_DECODE);
    EXPECT_FALSE(buildEntryEnabled()) << "TRX48 is chosen at start";
    click(button(IDC_RACAL));
    EXPECT_TRUE(buildEntryEnabled());
    click(button(IDC_CPCC));
    EXPECT_FALSE(buildEntryEnabled());
    // Chosen while CPCC is, the entry opens nothing.
    BuildWindowDriver driver([](CBuildDlg&) {}, BuildWindowDriver::Then::Cancel);
    openBuilder();
    EXPECT_FALSE(driver.opened);
}

TEST_F(BuildDialogTest, ListsTheCommandsAndTheChosenCommandsFieldsWithTheirKinds)
{
    click(button(IDC_RACAL));
    BuildWindowDriver driver(
        [](CBuildDlg& window) {
            auto* commands = window.findChild<QListWidget*>("commands");
            ASSERT_NE(commands, nullptr);
            EXPECT_FALSE(commands->findItems(q("CA  Translate a PIN from TPK to ZPK"), Qt::MatchExactly).isEmpty());
            EXPECT_FALSE(commands->findItems(q("A0  Generate a key"), Qt::MatchExactly).isEmpty());
            ASSERT_TRUE(window.Choose(q("CA")));
            EXPECT_EQ(window.caption(q("account number")), q("account number（12 位数字）："));
            EXPECT_TRUE(window.caption(q("TPK")).startsWith(q("TPK（密钥：16 位十六进制数"))) << window.caption(q("TPK")).toStdString();
            // The formats the file lists come as a drop-down; a key is typed.
            auto* format = qobject_cast<QComboBox*>(window.editor(q("source format")));
            ASSERT_NE(format, nullptr);
            EXPECT_EQ(format->count(), 4);
            EXPECT_EQ(format->itemData(0).toString(), q("01"));
            EXPECT_NE(qobject_cast<QLineEdit*>(window.editor(q("TPK"))), nullptr);
            ASSERT_TRUE(window.Choose(q("A0")));
            EXPECT_NE(window.caption(q("ZMK")).indexOf(q("mode 为 1")), -1) << window.caption(q("ZMK")).toStdString();
        },
        BuildWindowDriver::Then::Cancel);
    openBuilder();
    EXPECT_TRUE(driver.opened);
}

// The CA request built from its fields is the one typed by hand; sent to
// the stand-in, its reply is shown, and the decode window reads it in
// Chinese.
TEST_F(BuildDialogTest, BuildsACaRequestIntoTheRequestBoxAndSendsIt)
{
    startHsm();
    aimAt(1); // 127.0.0.1, the RACAL listener's port, RACAL
    BuildWindowDriver driver(fillCa, BuildWindowDriver::Then::Ok);
    openBuilder();
    ASSERT_TRUE(driver.opened);
    EXPECT_EQ(box(IDC_REQUEST)->toPlainText(), q(kCaTyped));
    EXPECT_EQ(dialog->m_ctlAddress->field(0)->text(), q("127")) << "the rest of the dialog is as typed";
    pressTest();
    EXPECT_TRUE(box(IDC_RESULT)->toPlainText().startsWith(q("CB00"))) << box(IDC_RESULT)->toPlainText().toStdString();
    dialog->SendSysCommand(IDM_DECODE);
    ASSERT_NE(dialog->m_pDecodeDlg, nullptr);
    EXPECT_EQ(dialog->m_pDecodeDlg->label(0), q("消息头"));
    EXPECT_EQ(dialog->m_pDecodeDlg->label(1), q("响应码"));
    EXPECT_EQ(dialog->m_pDecodeDlg->label(2), q("错误码"));
    EXPECT_TRUE(dialog->m_pDecodeDlg->value(1).contains(q("对应命令CA"))) << dialog->m_pDecodeDlg->value(1).toStdString();
}

TEST_F(BuildDialogTest, AFieldThatDoesNotFitIsNamedAndTheWindowStays)
{
    click(button(IDC_RACAL));
    box(IDC_REQUEST)->setPlainText(q("NC"));
    BuildWindowDriver driver(
        [](CBuildDlg& window) {
            fillCa(window);
            typeInto(window, "account number", "12345");
        },
        BuildWindowDriver::Then::OkThenCancel);
    openBuilder();
    ASSERT_TRUE(driver.opened);
    EXPECT_TRUE(driver.stayedOpen);
    EXPECT_TRUE(messages().join('\n').contains(q("account number：应为12 位数字，却有 5 个字符")))
        << messages().join('\n').toStdString();
    EXPECT_EQ(box(IDC_REQUEST)->toPlainText(), q("NC")) << "Cancel leaves the request";

    // What was typed lasts for the session: the window opens on it again.
    BuildWindowDriver again(
        [](CBuildDlg& window) {
            auto* account = qobject_cast<QLineEdit*>(window.editor(q("account number")));
            ASSERT_NE(account, nullptr) << "CA is chosen again";
            EXPECT_EQ(account->text(), q("12345"));
        },
        BuildWindowDriver::Then::Cancel);
    openBuilder();
    EXPECT_TRUE(again.opened);
}

} // namespace
