#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "cryptolink.h"
#include "dialog_fixture.h"
#include "dialog_texts.h"
#include "dlgkit/dialog_units.h"
#include "dlgkit/edit_controls.h"
#include "dlgkit/resources.h"
#include "qt_translations.h"
#include "result_messages.h"
#include "vaultcheck.h"

namespace {

namespace texts = vaultcheck::texts;

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

QString q(std::string_view utf8)
{
    // A string_view need not end in a zero byte, so its size is passed along.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

TEST_F(DialogTest, StartsWithTheDefaults)
{
    EXPECT_EQ(dialog->windowTitle(), q("TRX48金融数据加密机测试程序"));
    EXPECT_TRUE(qobject_cast<QRadioButton*>(button(IDC_TRX48))->isChecked());
    EXPECT_EQ(edit(IDC_PORT)->text(), "6666");
    EXPECT_EQ(edit(IDC_HEADER_LENGTH)->text(), "8");
    EXPECT_EQ(edit(IDC_TRAILER_LENGTH)->text(), "0");
    // The length fields are off because TRX48 is chosen at the start; only RACAL turns them on.
    EXPECT_FALSE(edit(IDC_HEADER_LENGTH)->isEnabled());
    EXPECT_FALSE(edit(IDC_TRAILER_LENGTH)->isEnabled());
    EXPECT_TRUE(box(IDC_REQUEST)->toPlainText().isEmpty());
    EXPECT_TRUE(box(IDC_RESULT)->toPlainText().isEmpty());
    EXPECT_TRUE(box(IDC_RESULT)->isReadOnly());
    std::uint8_t a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(dialog->m_ctlAddress->GetAddress(a, b, c, d), 4);
    EXPECT_EQ((std::array<int, 4>{a, b, c, d}), (std::array<int, 4>{192, 168, 6, 200}));
    EXPECT_EQ(QApplication::focusWidget(), button(dlgkit::IDOK));
    // The first data exchange applies the typing limits.
    EXPECT_EQ(static_cast<dlgkit::MultiLineEdit*>(box(IDC_REQUEST))->limit(), 2800);
    EXPECT_EQ(static_cast<dlgkit::MultiLineEdit*>(box(IDC_RESULT))->limit(), 2800);
}

TEST_F(DialogTest, ControlsSitWhereTheTemplatePutsThem)
{
    // The template's numbers are dialog units, whose size in pixels depends on the font.
    // Converting with the dialog's own font keeps the expected places right whatever size that
    // font has here.
    const dlgkit::DialogUnits units(dialog->font());
    EXPECT_EQ(button(dlgkit::IDOK)->geometry(), units.toPixels(260, 7, 50, 14));
    EXPECT_EQ(box(IDC_REQUEST)->geometry(), units.toPixels(45, 70, 268, 57));
    // Only the size is compared, as the window's place on the screen is not part of this check.
    EXPECT_EQ(dialog->size(), units.toPixels(0, 0, 320, 213).size());
}

// The dialog font names exactly one face, the first of the template's face
// and the Song-style fallbacks that this system has (fonts-arphic-uming is
// a build dependency): each face named that the system lacks costs the font
// matcher a sort of every font per script, at every start.
struct FontCase {
    const char* name;
    // The face asked for, as a template would name it.
    const char* face;
    // The single family expected in the font, and also the one the system must match.
    const char* family;
};

// Without this, a failure would print the case as raw bytes; the same holds for the other case
// types below.
void PrintTo(const FontCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogFont : public testing::TestWithParam<FontCase> { };

TEST_P(DialogFont, NamesTheFirstFaceTheSystemHas)
{
    const QFont font = dlgkit::dialogFont(GetParam().face, 9);
    EXPECT_EQ(font.families(), QStringList{QString::fromUtf8(GetParam().family)});
    // families() says what the font asks for, QFontInfo what the system matched. Both are needed:
    // a missing face would still show up in families() while another one was drawn.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromUtf8(GetParam().family));
    EXPECT_EQ(font.pointSize(), 9);
}

// 宋体 is not expected on the system, so the first installed fallback takes its place; the TW face
// is itself a fallback but must not be swapped for the CN one when it is asked for by name.
INSTANTIATE_TEST_SUITE_P(Faces, DialogFont,
                         testing::Values(FontCase{"MissingFaceFallsToUMingCN", "宋体", "AR PL UMing CN"},
                                         FontCase{"InstalledFaceIsKept", "AR PL UMing TW", "AR PL UMing TW"}),
                         [](const testing::TestParamInfo<FontCase>& c) { return std::string(c.param.name); });

TEST_F(DialogTest, TheDialogFontIsOneFaceWithTheSameMetrics)
{
    EXPECT_EQ(dialog->font().families(), QStringList{QStringLiteral("AR PL UMing CN")});
    // The face the whole list resolved to: the same metrics, so the same
    // dialog size.
    QFont listed;
    listed.setFamilies({QString::fromUtf8("宋体"), QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                        QStringLiteral("Noto Serif CJK SC")});
    listed.setPointSize(9);
    listed.setStyleHint(QFont::Serif);
    const dlgkit::DialogUnits fromList(listed);
    const dlgkit::DialogUnits fromDialog(dialog->font());
    // Dialog units turn into pixels through these two base values, so equal values mean equal
    // layout.
    EXPECT_EQ(fromDialog.baseX(), fromList.baseX());
    EXPECT_EQ(fromDialog.baseY(), fromList.baseY());
}

TEST_F(DialogTest, TabCyclesTheLengthFieldsWhileEnabledAndTheButtons)
{
    // Presses Tab six times, each time on the widget that has the focus by then, and names where
    // it lands. A stop nobody expected appears as "other" instead of being missed.
    auto tabs = [&] {
        QStringList order;
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* w = QApplication::focusWidget();
            order << (w == edit(IDC_HEADER_LENGTH)        ? "header"
                          : w == edit(IDC_TRAILER_LENGTH) ? "trailer"
                          : w == button(dlgkit::IDOK)     ? "test"
                          : w == button(dlgkit::IDCANCEL) ? "exit"
                          : w == button(IDC_ABOUT)        ? "about"
                                                          : "other");
        }
        return order.join(' ');
    };
    // With the length fields off there are three stops, so six presses go round twice.
    EXPECT_EQ(tabs(), "exit about test exit about test");
    click(button(IDC_RACAL));
    // The click on the radio button may have moved the focus; starting from the Test button again
    // makes the two orders comparable.
    button(dlgkit::IDOK)->setFocus();
    // Five stops now, so the sixth press is back at the exit button.
    EXPECT_EQ(tabs(), "exit about header trailer test exit");
}

TEST_F(DialogTest, RadioButtonsEnableTheLengthFieldsForRacalOnly)
{
    retype(edit(IDC_PORT), "7000");
    const struct {
        int radio;
        // RACAL comes twice in the steps, so that turning the fields on again after they were off
        // is covered, and both other types are entered from RACAL.
        bool enabled;
    } steps[] = {{IDC_RACAL, true}, {IDC_TRX48, false}, {IDC_RACAL, true}, {IDC_CPCC, false}};
    for (const auto& step : steps) {
        click(button(step.radio));
        EXPECT_EQ(edit(IDC_HEADER_LENGTH)->isEnabled(), step.enabled) << step.radio;
        EXPECT_EQ(edit(IDC_TRAILER_LENGTH)->isEnabled(), step.enabled) << step.radio;
        EXPECT_EQ(dialog->m_nCommandType, step.radio - IDC_TRX48) << "members refreshed";
    }
    // The port was typed before the first radio click and no Test was pressed, so the clicks alone
    // carried it into its member.
    EXPECT_EQ(dialog->m_nPort, 7000);
    EXPECT_EQ(edit(IDC_HEADER_LENGTH)->text(), "8");
}

struct ExchangeCase {
    const char* name;
    // Command type as aimAt takes it: 0 for TRX48, 1 for RACAL, 2 for CPCC.
    int type;
    const char* typed;
    const char* result;
};

void PrintTo(const ExchangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// DialogTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DialogExchange : public DialogTest, public testing::WithParamInterface<ExchangeCase> { };

TEST_P(DialogExchange, ShowsTheReply)
{
    startHsm();
    aimAt(GetParam().type);
    click(box(IDC_REQUEST));
    QTest::keyClicks(box(IDC_REQUEST), GetParam().typed);
    pressTest();
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), q(GetParam().result));
    EXPECT_TRUE(boxes.empty()) << messages().join('\n').toStdString();
    // Exactly one request at the server: the reply shown belongs to this press, and nothing was
    // sent twice.
    EXPECT_EQ(hsm->stats().requests, 1u);
}

// For TRX48 the blank in "01 02" does not reach the reply, which is 413030 followed by 0102. RACAL
// requests are text, put in upper case while typed, so a0xyz is echoed as A100XYZ. CPCC gives back
// the same hex digits, in upper case.
const ExchangeCase kExchangeCases[] = {
    {"Trx48", 0, "01 02", "4130300102"},
    {"RacalTypedLowerCase", 1, "nc", "ND007B4D1C9E2F6A80350007-0001"},
    {"RacalEcho", 1, "a0xyz", "A100XYZ"},
    {"Cpcc", 2, "0a0b0c", "0A0B0C"},
};

// The case name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, DialogExchange, testing::ValuesIn(kExchangeCases),
                         [](const testing::TestParamInfo<ExchangeCase>& p) { return p.param.name; });

struct CheckCase {
    const char* name;
    // Chooses RACAL instead of TRX48, which the header and trailer cases need because those fields
    // are off otherwise.
    bool racal;
    // Control id of the field that gets the text and must end up with the focus.
    int field;
    const char* text;
    // A std::string rather than a pointer, since the range prompts are put together when the
    // program starts.
    std::string prompt;
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogFieldChecks : public DialogTest, public testing::WithParamInterface<CheckCase> { };

TEST_P(DialogFieldChecks, PromptFocusAndSelectAndSendNothing)
{
    const CheckCase& c = GetParam();
    startHsm();
    aimAt(c.racal ? 1 : 0);
    QLineEdit* field = edit(c.field);
    // This has to follow aimAt, which has just typed a valid port that the port cases must
    // replace.
    field->setText(q(c.text));
    // A refused field starts no exchange, so the wait inside finds nothing running and returns at
    // once.
    pressTest();
    ASSERT_EQ(boxes.size(), 1u) << messages().join('\n').toStdString();
    EXPECT_EQ(boxes[0].text, q(c.prompt));
    EXPECT_EQ(boxes[0].icon, dlgkit::MessageIcon::Exclamation);
    EXPECT_EQ(boxes[0].caption, dlgkit::App::appName());
    EXPECT_EQ(QApplication::focusWidget(), field);
    // The whole text is selected, so that the next key typed replaces the wrong value.
    EXPECT_EQ(field->selectedText(), field->text());
    // Counts connections, not requests: the check must refuse before the dialog even connects.
    EXPECT_EQ(hsm->stats().accepted, 0u);
}

// Must stay above kCheckCases, which copies it: objects in one source file are initialised in the
// order they are written.
const std::string kRange0To99 = texts::FillPlaceholders(texts::kIntegerRange.zh, {"0", "99"});

// The prompt depends on how the text fails. A number too large even for 32 bits, 99999999999,
// still gets the range prompt, and so does " -1 ", because blanks around it are ignored and the
// sign is read. An empty field, a letter and "-0" do not count as integers at all.
const CheckCase kCheckCases[] = {
    {"Port70000", false, IDC_PORT, "70000", texts::FillPlaceholders(texts::kIntegerRange.zh, {"0", "65535"})},
    {"PortEmpty", false, IDC_PORT, "", std::string(texts::kNotAnInteger.zh)},
    {"PortHuge", false, IDC_PORT, "99999999999", texts::FillPlaceholders(texts::kIntegerRange.zh, {"0", "65535"})},
    {"Header100", true, IDC_HEADER_LENGTH, "100", kRange0To99},
    {"TrailerLetter", true, IDC_TRAILER_LENGTH, "x", std::string(texts::kNotAnInteger.zh)},
    {"TrailerMinusZero", true, IDC_TRAILER_LENGTH, "-0", std::string(texts::kNotAnInteger.zh)},
    {"TrailerNegative", true, IDC_TRAILER_LENGTH, " -1 ", kRange0To99},
};

INSTANTIATE_TEST_SUITE_P(Table, DialogFieldChecks, testing::ValuesIn(kCheckCases),
                         [](const testing::TestParamInfo<CheckCase>& p) { return p.param.name; });

TEST_F(DialogTest, TrailerWithBlanksAroundIsAnInteger)
{
    startHsm();
    aimAt(1);
    edit(IDC_TRAILER_LENGTH)->setText(" \t0 ");
    QTest::keyClicks(box(IDC_REQUEST), "NC");
    pressTest();
    EXPECT_TRUE(boxes.empty()) << messages().join('\n').toStdString();
    // The field held a blank, a tab, 0 and a blank; it now shows the number that was read from it.
    EXPECT_EQ(edit(IDC_TRAILER_LENGTH)->text(), "0") << "members written back";
}

TEST_F(DialogTest, BlankAddressAsksForOneAndSendsNothing)
{
    startHsm();
    aimAt(0);
    // aimAt has typed the loopback address, so it is cleared only afterwards.
    dialog->m_ctlAddress->ClearAddress();
    pressTest();
    EXPECT_EQ(messages(), QStringList{q(texts::kNoAddress)});
    // This prompt carries no icon, unlike the field checks with their exclamation mark.
    EXPECT_EQ(boxes[0].icon, dlgkit::MessageIcon::None);
    EXPECT_EQ(hsm->stats().accepted, 0u);
}

TEST_F(DialogTest, EmptyAddressFieldsCountAsZero)
{
    startHsm();
    aimAt(0);
    // 127 . . . 1 is 127.0.0.1, where the stand-in listens.
    dialog->m_ctlAddress->field(1)->clear();
    dialog->m_ctlAddress->field(2)->clear();
    QTest::keyClicks(box(IDC_REQUEST), "01");
    pressTest();
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), "41303001");
    // With only the first field filled the test still runs: 127.0.0.0 has
    // nobody listening.
    dialog->m_ctlAddress->field(3)->clear();
    pressTest();
    EXPECT_EQ(messages(), QStringList{q(texts::kConnectFailed.zh)});
}

TEST_F(DialogTest, FailedConnectKeepsTheResult)
{
    startHsm();
    aimAt(0);
    QTest::keyClicks(box(IDC_REQUEST), "AB");
    pressTest();
    ASSERT_EQ(box(IDC_RESULT)->toPlainText(), "413030AB");
    // Read while the server still exists; after the reset there is nothing left to ask.
    const std::uint16_t port = hsm->port(0);
    hsm.reset(); // nobody listens there now
    retype(edit(IDC_PORT), QString::number(port));
    pressTest();
    EXPECT_EQ(messages(), QStringList{q(texts::kConnectFailed.zh)});
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), "413030AB");
}

TEST_F(DialogTest, RefusalsKeepTheResultAndExchangeFailuresClearItAndSayWhy)
{
    startHsm(hsmsim::Fault::Close);
    aimAt(0);
    // Put there directly, so that a refusal and a failed exchange can be told apart by whether
    // this text survives.
    box(IDC_RESULT)->setPlainText("EARLIER");
    QTest::keyClicks(box(IDC_REQUEST), "ABC");
    pressTest();
    // value() gives an empty string when there is no such message, so a missing box fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(messages().value(0), q(texts::FillPlaceholders(texts::kOddHexDigits.zh, {"3"})));
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), "EARLIER") << "nothing was sent";
    // The refused ABC is still in the request box, and this key makes it ABCD: four digits, two
    // whole bytes. The request now goes out, and the server closes the connection without
    // answering.
    QTest::keyClicks(box(IDC_REQUEST), "D");
    pressTest();
    EXPECT_EQ(messages().value(1), q(texts::kNoReply.zh));
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), "") << "the request went out and nothing answered it";
}

TEST_F(DialogTest, ShortReplyShowsItsRawHex)
{
    startHsm(hsmsim::Fault::Short);
    aimAt(1);
    QTest::keyClicks(box(IDC_REQUEST), "NC");
    pressTest();
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), "00");
    // The prompt names the one byte received, the ten needed and the reply in hex; the same 00
    // stands in the result box.
    EXPECT_EQ(messages(), QStringList{q(texts::FillPlaceholders(texts::kReplyTooShort.zh, {"1", "10", "00"}))});
}

TEST_F(DialogTest, LongReplyIsCutToWhatTheBoxHoldsAndSaysSo)
{
    startHsm(hsmsim::Fault::Long);
    aimAt(0);
    QTest::keyClicks(box(IDC_REQUEST), "01");
    pressTest();
    const QString shown = box(IDC_RESULT)->toPlainText();
    // Cut to the very limit of the result box, so the text shown can pass that box's own length
    // check on the next Test.
    EXPECT_EQ(shown.size(), 2800);
    EXPECT_TRUE(shown.startsWith("41303001"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.endsWith(q("只显示了前2800个字符。"))) << boxes[0].text.toStdString();
    // The box still passes the checks of the next exchange.
    pressTest();
    EXPECT_EQ(boxes.size(), 2u);
    // The second box must again be about the long reply. Had the shown text been over the limit,
    // the press would have ended in the too-many-characters prompt instead.
    EXPECT_NE(boxes[1].text, q(texts::FillPlaceholders(texts::kTooManyChars.zh, {"2800"})));
}

TEST_F(DialogTest, RequestLettersAreForcedToUpperCaseTypedOrPasted)
{
    QPlainTextEdit* request = box(IDC_REQUEST);
    click(request);
    QTest::keyClicks(request, "ab1f");
    EXPECT_EQ(request->toPlainText(), "AB1F");
    QApplication::clipboard()->setText("cd ef");
    QTest::keyClick(request, Qt::Key_V, Qt::ControlModifier);
    // AB1F was typed and CD EF pasted at the cursor; the blank in the pasted text is kept.
    EXPECT_EQ(request->toPlainText(), "AB1FCD EF");
}

TEST_F(DialogTest, RequestTakesAt2800Characters)
{
    QPlainTextEdit* request = box(IDC_REQUEST);
    click(request);
    QApplication::clipboard()->setText(QString(2799, 'A'));
    QTest::keyClick(request, Qt::Key_V, Qt::ControlModifier);
    // 2799 characters are in the box, so B is the 2800th and C finds no room: the text ends in AB.
    QTest::keyClicks(request, "BC");
    EXPECT_EQ(request->toPlainText().size(), 2800);
    EXPECT_TRUE(request->toPlainText().endsWith("AB"));
    // A paste is cut to what is left.
    QTest::keyClick(request, Qt::Key_A, Qt::ControlModifier);
    // With everything selected the paste replaces the 2800 characters held, so all 2800 places are
    // free again and 200 of the 3000 are dropped.
    QApplication::clipboard()->setText(QString(3000, 'D'));
    QTest::keyClick(request, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(request->toPlainText(), QString(2800, 'D'));
}

TEST_F(DialogTest, EnterInTheRequestBoxRunsTheTest)
{
    startHsm();
    aimAt(2);
    click(box(IDC_REQUEST));
    QTest::keyClicks(box(IDC_REQUEST), "0102");
    QTest::keyClick(box(IDC_REQUEST), Qt::Key_Return);
    // Enter starts the exchange here, so pressTest, which would click the button, cannot be used;
    // the test waits for the reply itself.
    EXPECT_TRUE(waitUntil([&] { return !box(IDC_RESULT)->toPlainText().isEmpty(); }));
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), "0102");
    EXPECT_EQ(box(IDC_REQUEST)->toPlainText(), "0102") << "no line break typed";
}

// Closes the About box once it shows, noting its title; fails the wait if
// it never shows.
class AboutWatcher {
public:
    // Make the watcher before the click that opens the box: the first look is queued here and runs
    // in the box's own event loop.
    explicit AboutWatcher(int key) { poll(key); }
    // Stays empty if the box was never seen, so comparing it with the expected title also checks
    // that the box opened.
    QString title;

private:
    void poll(int key)
    {
        // Looks every 20 ms, at most 200 times, which is about four seconds. The next look is
        // queued only when no About box is up, so the box is closed just once.
        QTimer::singleShot(20, [this, key] {
            if (auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
                title = about->windowTitle();
                if (key == Qt::Key_Escape) {
                    QTest::keyClick(about, Qt::Key_Escape);
                } else {
                    // Any key value other than Escape means closing the box with its OK button.
                    QTest::mouseClick(about->GetDlgItem(dlgkit::IDOK), Qt::LeftButton);
                }
            } else if (++tries_ < 200) {
                poll(key);
            }
        });
    }
    int tries_ = 0;
};

TEST_F(DialogTest, AboutButtonOpensTheAboutBoxAndFieldsStay)
{
    retype(edit(IDC_PORT), "1234");
    // Two rounds: 0 stands for the OK button, so both ways of closing the box are tried.
    for (const int key : {int(Qt::Key_Escape), 0}) {
        AboutWatcher watcher(key);
        click(button(IDC_ABOUT));
        // Read straight after the click, which counts on the click not returning before the box is
        // closed.
        EXPECT_EQ(watcher.title, q("关于金融数据加密机TCP通信测试程序"));
    }
    EXPECT_EQ(edit(IDC_PORT)->text(), "1234");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(DialogTest, WindowMenuEndsWithTheAboutEntryThatOpensTheAboutBox)
{
    // The About entry after a separator, then only the builder, decode and TLS entries.
    const auto& entries = dialog->GetSystemMenu(false)->entries();
    // One separator and four entries are looked at from the end, so the list needs at least five.
    ASSERT_GE(entries.size(), 5u);
    // Counting from the end leaves the entries above the separator free to change.
    const auto& about = entries[entries.size() - 4];
    EXPECT_TRUE(entries[entries.size() - 5].separator);
    EXPECT_EQ(about.text, q("关于 vaultcheck(&A)..."));
    EXPECT_EQ(about.command, 16u);
    EXPECT_EQ(entries[entries.size() - 3].text, q("按字段构造请求(&B)..."));
    EXPECT_EQ(entries[entries.size() - 2].text, q("解析应答(&D)..."));
    EXPECT_EQ(entries.back().text, q("TLS 设置(&T)..."));
    EXPECT_FALSE(entries.back().checked);

    // Choose it from the real menu: the dialog's context menu here.
    AboutWatcher watcher(Qt::Key_Escape);
    // Queued before the menu is opened, because the event sent below does not return while the
    // menu is up. It looks at the popup, moves to the fourth action from the end, the About entry,
    // and chooses it with Return.
    QTimer::singleShot(20, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Inside a lambda a failed assertion leaves only the lambda, not the test.
        ASSERT_NE(menu, nullptr);
        menu->setActiveAction(menu->actions().at(menu->actions().size() - 4));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Sent straight to the dialog, as a right click near its corner would; the position is given
    // both in the dialog and on the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), dialog->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dialog.get(), &event);
    EXPECT_EQ(watcher.title, q("关于金融数据加密机TCP通信测试程序"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(DialogTest, F1EndsInTheHelpPrompt)
{
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    // There is no help to show, so the key must lead to the prompt and nothing else.
    EXPECT_EQ(messages(), QStringList{q(texts::kHelpFailed)});
    EXPECT_EQ(boxes[0].icon, dlgkit::MessageIcon::Exclamation);
}

struct EndCase {
    const char* name;
    // Ends the dialog in one particular way; the test then expects the same outcome for all of
    // them.
    std::function<void(CVaultcheckDlg&)> end;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class DialogEnds : public DialogTest, public testing::WithParamInterface<EndCase> { };

TEST_P(DialogEnds, WithCancel)
{
    GetParam().end(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    // The button, Escape, the close box and the window menu must be indistinguishable to whoever
    // reads the result.
    EXPECT_EQ(dialog->result(), dlgkit::IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialogEnds,
    testing::Values(EndCase{"ExitButton",
                            [](CVaultcheckDlg& d) {
                                QTest::mouseClick(d.GetDlgItem(dlgkit::IDCANCEL), Qt::LeftButton);
                            }},
                    EndCase{"Escape", [](CVaultcheckDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                    EndCase{"CloseBox", [](CVaultcheckDlg& d) { d.close(); }},
                    EndCase{"WindowMenuClose", [](CVaultcheckDlg& d) { d.SendSysCommand(dlgkit::SC_CLOSE); }}),
    [](const testing::TestParamInfo<EndCase>& p) { return p.param.name; });

TEST(Application, NoSocketsMeansTheMessageAndNoDialog)
{
    std::vector<dlgkit::MessageBoxRequest> boxes;
    // These tests have no fixture, so this one sets its own handler. It refers to the local list
    // and is therefore removed before the list goes out of scope.
    dlgkit::setMessageBoxHandler([&](const dlgkit::MessageBoxRequest& r) {
        boxes.push_back(r);
        return dlgkit::IDOK;
    });
    CVaultcheckApp app;
    // Replaces the socket start-up with one that fails, so the failure does not depend on the
    // machine.
    app.m_startSockets = [] { return false; };
    EXPECT_FALSE(app.InitInstance());
    dlgkit::setMessageBoxHandler(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, q(texts::kSocketInitFailed));
    EXPECT_EQ(boxes[0].icon, dlgkit::MessageIcon::Exclamation);
    // No main window was set, so the program stopped before it came to the dialog.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(Application, RunsTheTestDialogModallyAndEndsWhenItCloses)
{
    CVaultcheckApp app;
    app.m_startSockets = [] { return true; };
    QString shown;
    // Queued before InitInstance, which runs the dialog modally and comes back only after this
    // timer has pressed the exit button.
    QTimer::singleShot(50, [&] {
        if (auto* dlg = qobject_cast<CVaultcheckDlg*>(QApplication::activeModalWidget())) {
            shown = dlg->windowTitle();
            QTest::mouseClick(dlg->GetDlgItem(dlgkit::IDCANCEL), Qt::LeftButton);
        }
    });
    // False is no failure here: as in an MFC program built around one dialog, the modal run was
    // the whole program, and there is no message loop left to enter.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(shown, q("TRX48金融数据加密机测试程序"));
}

} // namespace

namespace {

// The header box has no auto-scroll style: it takes no more digits than it
// shows. The trailer box has it and scrolls on.
TEST_F(DialogTest, ABoxWithoutAutoScrollTakesOnlyWhatItShows)
{
    // Without RACAL both boxes are off and would take no keys.
    click(button(IDC_RACAL));
    QLineEdit* header = edit(IDC_HEADER_LENGTH);
    QLineEdit* trailer = edit(IDC_TRAILER_LENGTH);
    retype(header, QString(40, QLatin1Char('1')));
    retype(trailer, QString(40, QLatin1Char('1')));
    // How many digits fit depends on the font, so the count is only bounded: more than two, fewer
    // than the 40 typed, and no wider than the box.
    EXPECT_GT(header->text().size(), 2);
    EXPECT_LT(header->text().size(), 40);
    EXPECT_LE(header->fontMetrics().horizontalAdvance(header->text()), header->width());
    EXPECT_EQ(trailer->text().size(), 40);
}

} // namespace

namespace {

// Finds the entry by its command, not its place. A menu without the entry gives false, the same as
// a disabled one, so callers that expect true also check that it exists.
bool decodeEntryEnabled(CVaultcheckDlg& dialog)
{
    for (const auto& entry : dialog.GetSystemMenu(false)->entries()) {
        if (entry.command == IDM_DECODE) {
            return entry.enabled;
        }
    }
    return false;
}

TEST_F(DialogTest, TheDecodeWindowReadsTheLastRacalReply)
{
    startHsm();
    EXPECT_FALSE(decodeEntryEnabled(*dialog)) << "nothing to decode yet";
    sendNcToRacal();
    ASSERT_TRUE(decodeEntryEnabled(*dialog));
    dialog->SendSysCommand(IDM_DECODE);
    ASSERT_NE(dialog->m_pDecodeDlg, nullptr);
    EXPECT_TRUE(dialog->m_pDecodeDlg->isVisible());
    const QString text = dialog->m_pDecodeDlg->text();
    EXPECT_TRUE(text.contains(q("ND  ")) && text.contains(q("NC"))) << text.toStdString();
    // The reply ND007B4D1C9E2F6A80350007-0001 is taken apart as ND, 00, 7B4D1C9E2F6A8035 and
    // 0007-0001.
    EXPECT_TRUE(text.contains(q("7B4D1C9E2F6A8035"))) << text.toStdString();
    EXPECT_TRUE(text.contains(q("0007-0001"))) << text.toStdString();
    // A commands file that cannot be used is refused with its reason, its
    // place named in the dialog's language, and the window keeps what it
    // showed.
    QTemporaryFile bad;
    ASSERT_TRUE(bad.open());
    // The lone comma in the brackets is not valid JSON and stands on the second line, which is the
    // line the message must name.
    bad.write("{\n \"commands\": [,]\n}\n");
    // Closing writes the text out so it can be read by name; the file stays on disk until the
    // object is destroyed.
    bad.close();
    EXPECT_FALSE(dialog->m_pDecodeDlg->LoadCommandsFile(bad.fileName()));
    EXPECT_TRUE(messages().join('\n').contains(q("第 2 行第"))) << messages().join('\n').toStdString();
    // Compared with the text taken before the attempt, so a half-loaded file would show up as a
    // difference.
    EXPECT_EQ(dialog->m_pDecodeDlg->text(), text);
    // The Test dialog's result box is untouched by decoding.
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), q("ND007B4D1C9E2F6A80350007-0001"));
}

// The items sit in two columns, labels and values apart, so the values line
// up whatever width a label's characters take; the header of zero bytes the
// tool sends comes back as hex digits, not as boxes.
TEST_F(DialogTest, TheDecodeWindowShowsItemsInColumnsAndAZeroHeaderAsHex)
{
    startHsm();
    sendNcToRacal();
    dialog->SendSysCommand(IDM_DECODE);
    ASSERT_NE(dialog->m_pDecodeDlg, nullptr);
    auto* items = dialog->m_pDecodeDlg->findChild<QTableWidget*>("items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->columnCount(), 2);
    // One row each for the header, ND, 00, 7B4D1C9E2F6A8035 and 0007-0001.
    ASSERT_EQ(items->rowCount(), 5);
    // The left edge of the first value is the measure for the rows below it.
    const int valueLeft = items->visualItemRect(items->item(0, 1)).left();
    for (int row = 0; row < items->rowCount(); ++row) {
        EXPECT_FALSE(dialog->m_pDecodeDlg->label(row).isEmpty()) << row;
        EXPECT_EQ(items->visualItemRect(items->item(row, 1)).left(), valueLeft) << row;
    }
    // Eight zero bytes of header are written as sixteen hex digits.
    EXPECT_TRUE(dialog->m_pDecodeDlg->value(0).startsWith(q("0000000000000000")))
        << dialog->m_pDecodeDlg->value(0).toStdString();
    // A raw zero character must not have slipped into the value next to the digits.
    EXPECT_FALSE(dialog->m_pDecodeDlg->value(0).contains(QChar(0)));
    EXPECT_EQ(dialog->m_pDecodeDlg->value(3), q("7B4D1C9E2F6A8035"));
}

// Escape goes to the window that has the keyboard, as the X server says
// (on xcb under xvfb-run there is no window manager to move it): the decode
// window takes it when shown, and Escape there closes that window only.
TEST_F(DialogTest, EscapeInTheDecodeWindowClosesOnlyIt)
{
    startHsm();
    sendNcToRacal();
    dialog->SendSysCommand(IDM_DECODE);
    ASSERT_NE(dialog->m_pDecodeDlg, nullptr);
    waitUntil([&] { return QGuiApplication::focusWindow() == dialog->m_pDecodeDlg->windowHandle(); }, 3000);
    // With no widget given, QTest sends the key to whatever has the keyboard focus. Naming the
    // decode window here would hide a focus that had stayed with the Test dialog.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    // Leaves time for a close to take effect in either window before both are looked at.
    QTest::qWait(50);
    EXPECT_FALSE(dialog->m_pDecodeDlg->isVisible());
    EXPECT_TRUE(dialog->isVisible()) << "Escape reached the Test dialog";
}

struct FailedExchangeCase {
    const char* name;
    hsmsim::Fault fault;
    // The one message expected; each way of failing has its own text.
    std::string_view message;
};

void PrintTo(const FailedExchangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedExchange : public DialogTest, public testing::WithParamInterface<FailedExchangeCase> { };

// A RACAL reply is shown and decodable; the next Test's exchange fails.
// Neither the box nor the decode window may then offer the earlier reply as
// this Test's.
TEST_P(FailedExchange, LeavesNoEarlierReplyToMistakeForItsOwn)
{
    secSetTimeouts(2000, 700);
    startHsm();
    // The successful exchange comes first, so that there is an earlier reply that could be
    // mistaken for the new one.
    sendNcToRacal();
    ASSERT_EQ(box(IDC_RESULT)->toPlainText(), q("ND007B4D1C9E2F6A80350007-0001"));
    dialog->SendSysCommand(IDM_DECODE);
    ASSERT_NE(dialog->m_pDecodeDlg, nullptr);
    // The decode window took the keyboard when it opened, and the typing in aimAt needs it back in
    // the Test dialog.
    dialog->activateWindow();
    // Replaces the working server by one that fails. aimAt then has to run again, since the port
    // must be read from the new server.
    startHsm(GetParam().fault);
    aimAt(1);
    // The request box still holds NC from the first exchange, so nothing is typed again.
    pressTest();
    EXPECT_EQ(messages(), QStringList{q(GetParam().message)});
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), "");
    EXPECT_FALSE(decodeEntryEnabled(*dialog));
    // The window closes as well as the entry going off; otherwise the old items would stay
    // readable beside an empty result box.
    EXPECT_FALSE(dialog->m_pDecodeDlg->isVisible());
}

// A connection closed without a reply and a wait that runs out are told apart by their messages,
// but both must clear the earlier reply.
const FailedExchangeCase kFailedExchanges[] = {
    {"ClosedWithoutReply", hsmsim::Fault::Close, texts::kNoReply.zh},
    {"NoReplyInTime", hsmsim::Fault::Silent, texts::kReadFailed.zh},
};

INSTANTIATE_TEST_SUITE_P(Table, FailedExchange, testing::ValuesIn(kFailedExchanges),
                         [](const testing::TestParamInfo<FailedExchangeCase>& p) { return p.param.name; });

} // namespace

namespace {

struct AddressTyping {
    const char* name;
    // True leaves the default address in place, so typing has to replace it.
    bool overDefault;  // else over an empty control
    const char* typed; // keys, in order; '<' is Backspace, '{' Left, '}' Right, '^' Home, '$' End
    std::array<std::uint8_t, 4> address;
};

void PrintTo(const AddressTyping& c, std::ostream* os)
{
    *os << c.name;
}

class AddressTypingTest : public DialogTest, public testing::WithParamInterface<AddressTyping> { };

// Typed into the first field as an operator would, starting with its text
// selected (a click selects nothing; the tab into it would).
TEST_P(AddressTypingTest, GivesTheAddressTyped)
{
    const AddressTyping& c = GetParam();
    dlgkit::IpAddressCtrl* control = dialog->m_ctlAddress;
    if (!c.overDefault) {
        control->ClearAddress();
    }
    control->field(0)->setFocus();
    // The first digit then replaces the field's old text instead of joining it.
    control->field(0)->selectAll();
    for (const char key : std::string(c.typed)) {
        // Asked anew for each key, because the key before may have moved the focus to another
        // field.
        QWidget* at = QApplication::focusWidget();
        switch (key) {
        case '<':
            QTest::keyClick(at, Qt::Key_Backspace);
            break;
        case '{':
            // In 12.34{{{5 two steps bring the cursor before the 3 and the third puts it behind
            // 12, so the 5 makes 125.
            QTest::keyClick(at, Qt::Key_Left);
            break;
        case '}':
            QTest::keyClick(at, Qt::Key_Right);
            break;
        case '^':
            QTest::keyClick(at, Qt::Key_Home);
            break;
        case '$':
            // End likewise goes to the end of the last field, where the 7 turns 4 into 47.
            QTest::keyClick(at, Qt::Key_End);
            break;
        default:
            QTest::keyClicks(at, QString(QLatin1Char(key)));
            break;
        }
    }
    std::array<std::uint8_t, 4> got{};
    control->GetAddress(got[0], got[1], got[2], got[3]);
    EXPECT_EQ(got, c.address);
}

// clang-format off
const AddressTyping kAddressTypings[] = {
    {"LoopbackOverTheDefault", true, "127.0.0.1", {127, 0, 0, 1}},
    {"NeighbourOverTheDefault", true, "192.168.6.201", {192, 168, 6, 201}},
    {"LoopbackOverEmpty", false, "127.0.0.1", {127, 0, 0, 1}},
    {"ShortFieldsWithDots", false, "10.1.1.20", {10, 1, 1, 20}},
    {"ThreeDigitsThenDotMovesOnce", false, "127.1.2.3", {127, 1, 2, 3}},
    {"OverTwoFiftyFiveIsRefused", false, "259.1.2.3", {25, 1, 2, 3}},
    {"LeadingZerosRead", false, "001.002.3.4", {1, 2, 3, 4}},
    {"BackspaceCrossesIntoThePreviousField", false, "127.0.0.1<<<5", {127, 5, 0, 0}},
    {"LeftAndRightCrossFields", false, "12.34{{{5", {125, 34, 0, 0}},
    {"HomeAndEnd", false, "1.2.3.4^9$7", {91, 2, 3, 47}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, AddressTypingTest, testing::ValuesIn(kAddressTypings),
                         [](const testing::TestParamInfo<AddressTyping>& p) { return p.param.name; });

TEST_F(DialogTest, PastingAWholeAddressFillsAllFourFields)
{
    dlgkit::IpAddressCtrl* control = dialog->m_ctlAddress;
    QGuiApplication::clipboard()->setText(QStringLiteral("127.0.0.42"));
    // Pasted into the third field on purpose: the address must fill the control from its first
    // field all the same.
    control->field(2)->setFocus();
    QTest::keySequence(control->field(2), QKeySequence::Paste);
    std::array<std::uint8_t, 4> got{};
    control->GetAddress(got[0], got[1], got[2], got[3]);
    EXPECT_EQ(got, (std::array<std::uint8_t, 4>{127, 0, 0, 42}));
}

TEST_F(DialogTest, TheIconIsThereForTheWindowAndTheAboutBox)
{
    EXPECT_FALSE(dlgkit::LoadIcon(IDR_MAINFRAME).isNull()) << "icon 128 not in the program";
    EXPECT_FALSE(dialog->windowIcon().isNull());
    // Built but never shown; its labels exist as soon as it is constructed.
    CAboutDlg about;
    QLabel* icon = nullptr;
    for (QLabel* label : about.findChildren<QLabel*>()) {
        // The label that holds the icon has no text, which is how it is told from the others.
        if (label->text().isEmpty()) {
            icon = label;
        }
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
}

} // namespace

namespace {

// Counts the events of one type a widget gets.
class EventCounter : public QObject {
public:
    // The counter is kept by reference, so the caller's variable must outlive this object. Qt
    // drops the filter when either object is destroyed.
    EventCounter(QWidget* widget, QEvent::Type type, int& count) : type_(type), count_(count)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        count_ += event->type() == type_ ? 1 : 0;
        // False lets the event go on to the widget, so counting changes nothing.
        return false;
    }

private:
    QEvent::Type type_;
    int& count_;
};

// A silent HSM keeps the exchange waiting: the window goes on painting and
// handling events, its inputs and 测试 are off, and a second Test is not
// taken; when the wait ends, all is as it was, focus included.
TEST_F(DialogTest, TheWindowStaysAliveWhileAnExchangeWaits)
{
    startHsm(hsmsim::Fault::Silent);
    // The reply limit of 700 ms is longer than the 400 ms of waiting below, so the exchange is
    // still running during the checks, yet the test ends soon after.
    dialog->m_limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(700)};
    aimAt(0);
    click(box(IDC_REQUEST));
    QTest::keyClicks(box(IDC_REQUEST), "01");
    // A plain click, as pressTest would return only when the exchange is over.
    click(button(dlgkit::IDOK));
    ASSERT_TRUE(dialog->ExchangeRunning());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QTest::qWait(300);
    // About fifteen ticks fit into 300 ms; asking for five leaves room for a slow machine, while a
    // blocked thread would give none.
    EXPECT_GE(ticks, 5) << "the GUI thread is not blocked";
    int paints = 0;
    EventCounter counter(dialog.get(), QEvent::Paint, paints);
    dialog->update();
    QTest::qWait(100);
    EXPECT_GE(paints, 1) << "the window repaints while it waits";
    EXPECT_FALSE(button(dlgkit::IDOK)->isEnabled());
    EXPECT_FALSE(box(IDC_REQUEST)->isEnabled());
    EXPECT_FALSE(dialog->m_ctlAddress->isEnabled());
    // The exit button stays on, so that a person can leave without waiting for the HSM.
    EXPECT_TRUE(button(dlgkit::IDCANCEL)->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // A second click on 测试 while the first Test waits.
    click(button(dlgkit::IDOK));
    EXPECT_TRUE(waitUntil([&] { return !dialog->ExchangeRunning(); }, 5000));
    EXPECT_EQ(messages(), QStringList{q("接收加密机应答失败或超时！")}) << "one exchange, one outcome";
    EXPECT_EQ(hsm->stats().accepted, 1u) << "the second Test was not taken";
    EXPECT_TRUE(button(dlgkit::IDOK)->isEnabled());
    // No cursor is left on the override stack: a wait cursor set once too often would still show
    // here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), button(dlgkit::IDOK)) << "focus back where it was";
}

TEST_F(DialogTest, EscapeDuringAWaitEndsAtOnce)
{
    startHsm(hsmsim::Fault::Silent);
    dialog->m_limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(700)};
    bool abandoned = false;
    // Takes the place of what the dialog does when it is left in the middle of an exchange, and
    // only notes that it was called.
    dialog->m_abandon = [&] { abandoned = true; };
    aimAt(0);
    click(box(IDC_REQUEST));
    QTest::keyClicks(box(IDC_REQUEST), "01");
    click(button(dlgkit::IDOK));
    ASSERT_TRUE(dialog->ExchangeRunning());
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(abandoned);
    // Checked without any wait, so the dialog must have closed on the key itself and not when the
    // 700 ms ran out.
    EXPECT_FALSE(dialog->isVisible());
    // The worker comes back to a dialog that no longer waits for it.
    EXPECT_TRUE(waitUntil([&] { return CVaultcheckDlg::WorkersRunning() == 0; }, 5000));
}

} // namespace

namespace {

TEST_F(DialogTest, ArrowKeysChangeTheCommandType)
{
    click(button(IDC_TRX48));
    // Gives the id of the chosen radio button, or 0 if none is chosen, which matches no expected
    // id.
    const auto checked = [&] {
        for (const int id : {IDC_TRX48, IDC_RACAL, IDC_CPCC}) {
            if (button(id)->isChecked()) {
                return id;
            }
        }
        return 0;
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(checked(), IDC_RACAL);
    EXPECT_TRUE(edit(IDC_HEADER_LENGTH)->isEnabled()) << "the radio's handler ran";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(checked(), IDC_CPCC);
    // From the last button of the group Down goes on to the first, and Up below goes from the
    // first to the last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(checked(), IDC_TRX48) << "round the group";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(checked(), IDC_CPCC);
    // The focus moves with the choice; otherwise the next arrow key would start from the wrong
    // button.
    EXPECT_EQ(QApplication::focusWidget(), button(IDC_CPCC));
}

TEST_F(DialogTest, CtrlEnterTypesALineBreakInTheRequest)
{
    click(box(IDC_REQUEST));
    QTest::keyClicks(box(IDC_REQUEST), "01");
    QTest::keyClick(box(IDC_REQUEST), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(box(IDC_REQUEST), "02");
    EXPECT_EQ(box(IDC_REQUEST)->toPlainText(), "01\n02");
    // Plain Enter in this box runs the Test, so the Ctrl key must keep it from doing so.
    EXPECT_FALSE(dialog->ExchangeRunning()) << "no Test";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DialogTest, TabFromTheRequestGoesToTheNextTabStop)
{
    click(button(IDC_RACAL));
    click(box(IDC_REQUEST));
    QTest::keyClick(box(IDC_REQUEST), Qt::Key_Tab);
    // The request box is not in the Tab cycle tested above, but Tab from it still joins that
    // cycle, at the Test button.
    EXPECT_EQ(QApplication::focusWidget(), button(dlgkit::IDOK));
}

} // namespace

namespace {

TEST_F(DialogTest, QtsOwnTextsAreInChinese)
{
    ASSERT_TRUE(vaultcheck::LoadQtTranslations()) << "qt6-translations-l10n is not installed";
    // createStandardContextMenu hands the menu over to the caller, so it is owned here.
    std::unique_ptr<QMenu> menu(edit(IDC_PORT)->createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts << action->text();
    }
    const QString all = texts.join(' ');
    // Searched for within the joined texts, because an entry may also carry a mnemonic letter and
    // a shortcut.
    EXPECT_TRUE(all.contains(q("复制"))) << all.toStdString();
    EXPECT_TRUE(all.contains(q("粘贴"))) << all.toStdString();
}

} // namespace

namespace {

// Request text goes out in the system's character set; a character it
// cannot hold refuses the request, named, with the field check's prompt on
// the request box, and the 2800 limit counts that set's bytes.
TEST_F(DialogTest, TheRequestGoesOutInTheSystemsCharacterSet)
{
    startHsm();
    aimAt(1);
    // Set by hand, so that the result does not depend on the locale of the machine.
    dialog->m_charset = "GB18030";
    click(box(IDC_REQUEST));
    box(IDC_REQUEST)->setPlainText(q("A0中文"));
    pressTest();
    EXPECT_TRUE(boxes.empty()) << messages().join('\n').toStdString();
    EXPECT_EQ(box(IDC_RESULT)->toPlainText(), q("A100中文")) << "the reply read back in the same set";
    EXPECT_EQ(hsm->stats().requests, 1u);

    // The request box still holds the same text; only the character set differs, and this one has
    // no 中, the third character after A and 0.
    dialog->m_charset = "ANSI_X3.4-1968";
    pressTest();
    EXPECT_EQ(messages().join('\n'), q("请求报文第3个字符“中”不能用本机字符集（ANSI_X3.4-1968）表示。"));
    EXPECT_EQ(QApplication::focusWidget(), box(IDC_REQUEST));
    EXPECT_EQ(hsm->stats().requests, 1u) << "nothing sent";

    // Emptied so that the joined messages below hold only the next prompt.
    boxes.clear();
    dialog->m_charset = "GB18030";
    box(IDC_REQUEST)->setPlainText(QString(1401, QChar(0x4E2D))); // 1401 characters, 2802 bytes
    pressTest();
    // 1401 characters would be well within the limit; it is their 2802 bytes that are refused.
    EXPECT_EQ(messages().join('\n'), q("“请填入不多于2800个的字符。”"));
    EXPECT_EQ(hsm->stats().requests, 1u) << "nothing sent";
}

} // namespace

namespace {

// On a real X server the window carries its icon for the desktop to show.
TEST_F(DialogTest, TheWindowIconIsSetOnTheXServer)
{
    if (QGuiApplication::platformName() != q("xcb")) {
        GTEST_SKIP() << "only an X server has window properties";
    }
    // Gives the X server time to receive the window's properties before another program asks for
    // them.
    QTest::qWait(100);
    // 2>&1 brings xprop's own errors into the output shown on failure, and head cuts off the long
    // list of icon pixels.
    const std::string command = "xprop -id " + std::to_string(dialog->winId()) + " _NET_WM_ICON 2>&1 | head -c 200";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256] = {};
    // One byte less than the buffer is asked for; the 200 that head lets through fit with room to
    // spare.
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    ::pclose(pipe);
    const std::string out(buffer, n);
    // The type in brackets matters: xprop prints the property's name even when it is not set, but
    // then without a type.
    EXPECT_NE(out.find("_NET_WM_ICON(CARDINAL)"), std::string::npos) << out;
}

} // namespace
