/*
 * Gives each test a fresh dialog and drives it with made-up mouse and key events. SetUp first
 * routes message boxes into a list and answers them with OK, then shows the dialog and waits until
 * it is active, since typing needs the focus. startHsm must come before aimAt, which asks the
 * running server for its port, and pressTest returns once the exchange has ended.
 */
#include "dialog_fixture.h"

#include "stand_in_hsm.h"

#include <QApplication>
#include <QTest>

void DialogTest::SetUp()
{
    dlgkit::setMessageBoxHandler([this](const dlgkit::MessageBoxRequest& request) {
        boxes.push_back(request);
        return dlgkit::IDOK;
    });
    dialog = std::make_unique<CVaultcheckDlg>();
    dialog->m_limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)};
    dialog->Create();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
}

void DialogTest::TearDown()
{
    // The box handler captures this fixture, so it is cleared last, before the fixture itself
    // goes.
    dialog.reset();
    hsm.reset();
    dlgkit::setMessageBoxHandler(nullptr);
}

void DialogTest::startHsm(hsmsim::Fault fault)
{
    auto config = testsupport::threeListeners(fault);
    hsm = std::make_unique<hsmsim::Server>(config);
}

void DialogTest::retype(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void DialogTest::typeLoopbackAddress()
{
    for (int i = 0; i < 4; ++i) {
        dialog->m_ctlAddress->field(i)->clear();
    }
    QLineEdit* first = dialog->m_ctlAddress->field(0);
    click(first);
    // The dots move on to the next field; each key goes where the focus is.
    for (const QChar c : QStringLiteral("127.0.0.1")) {
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
}

void DialogTest::aimAt(int commandType)
{
    typeLoopbackAddress();
    retype(edit(IDC_PORT), QString::number(hsm->portOf(static_cast<vaultcheck::CommandType>(commandType))));
    // The radio ids follow IDC_TRX48 in command type order: type 1 clicks IDC_RACAL.
    click(button(IDC_TRX48 + commandType));
}

void DialogTest::click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void DialogTest::sendNcToRacal()
{
    aimAt(1);
    click(box(IDC_REQUEST));
    QTest::keyClicks(box(IDC_REQUEST), "NC");
    pressTest();
}

void DialogTest::pressTest()
{
    click(button(dlgkit::IDOK));
    // The exchange runs off the GUI thread; its outcome comes as an event.
    EXPECT_TRUE(waitUntil([&] { return !dialog->ExchangeRunning(); }, 20000));
}

bool DialogTest::waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (done()) {
            return true;
        }
        QTest::qWait(10);
    }
    // One more look after the last wait, so that a condition met during it still counts.
    return done();
}

QStringList DialogTest::messages() const
{
    QStringList texts;
    for (const auto& b : boxes) {
        texts << b.text;
    }
    return texts;
}
