/*
 * Builds a dialog's controls from a template and runs them on top of QDialog. The constructor only
 * makes the controls; DoModal or Create then call initialise, so OnInitDialog runs when a derived
 * class is fully constructed. A click goes to the handler bound to its id, or else to OnOK or
 * OnCancel, and Escape, the close box and the window menu's close command reach OnCancel too. The
 * order of the template's controls decides the Tab order and the radio groups.
 */
#include "dialog.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "app.h"
#include "data_exchange.h"
#include "dialog_units.h"
#include "edit_controls.h"
#include "ip_address_ctrl.h"
#include "message_box.h"
#include "resources.h"

namespace dlgkit {

namespace {

QWidget* makeControl(const ControlTemplate& c, QWidget* parent)
{
    const QString text = QString::fromUtf8(c.text != nullptr ? c.text : "");
    switch (c.kind) {
    case ControlKind::Static: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        // Without no-prefix, '&' marks a mnemonic and is not shown.
        label->setText((c.style & kNoPrefix) != 0 ? text : QString(text).remove(QLatin1Char('&')));
        label->setWordWrap((c.style & kNoWrap) == 0);
        label->setAlignment(Qt::AlignLeft | ((c.style & kCenterVertically) != 0 ? Qt::AlignVCenter : Qt::AlignTop));
        return label;
    }
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ControlKind::Icon: {
        auto* label = new QLabel(parent);
        const int side = label->style()->pixelMetric(QStyle::PM_LargeIconSize);
        // An icon control names its icon resource as "#number".
        label->setPixmap(LoadIcon(text.mid(1).toInt()).pixmap(side, side));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::IpAddress:
        return new IpAddressCtrl(parent);
    case ControlKind::Edit: {
        if ((c.style & kMultiLine) != 0) {
            auto* edit = new MultiLineEdit((c.style & kUpperCase) != 0, parent);
            edit->setReadOnly((c.style & kReadOnly) != 0);
            edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            edit->setVerticalScrollBarPolicy((c.style & kVScroll) != 0 ? Qt::ScrollBarAlwaysOn
                                                                       : Qt::ScrollBarAlwaysOff);
            return edit;
        }
        return new SingleLineEdit((c.style & kNumber) != 0, (c.style & kAutoHScroll) != 0, parent);
    }
    case ControlKind::Radio:
        return new QRadioButton(text, parent);
    case ControlKind::PushButton: {
        auto* button = new QPushButton(text, parent);
        button->setDefault((c.style & kDefault) != 0);
        return button;
    }
    }
    return nullptr;
}

} // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      templateId_(dialogTemplate.id)
{
    build(dialogTemplate);
}

Dialog::~Dialog() = default;

void Dialog::build(const DialogTemplate& t)
{
    setWindowTitle(QString::fromUtf8(t.caption));
    const QFont font = dialogFont(t.face, t.pointSize);
    setFont(font);
    const DialogUnits units(font);
    // The controls get absolute positions and no layout, so they would not follow a change of
    // size.
    setFixedSize(units.toPixels(0, 0, t.cx, t.cy).size());

    QWidget* previousTab = nullptr;
    bool inRadioGroup = false;
    for (const ControlTemplate& c : t.controls) {
        QWidget* control = makeControl(c, this);
        control->setGeometry(units.toPixels(c.x, c.y, c.cx, c.cy));
        // Controls with kStaticId share that number and cannot be looked up. If another id occurs
        // twice, the later control replaces the earlier one in the map.
        if (c.id != kStaticId) {
            controls_[c.id] = control;
        }
        // Only tab stops take focus from the keyboard; the rest by mouse.
        const bool focusable = c.kind == ControlKind::Edit || c.kind == ControlKind::Radio ||
            c.kind == ControlKind::PushButton || c.kind == ControlKind::IpAddress;
        if (focusable) {
            const Qt::FocusPolicy policy = (c.style & kTabStop) != 0 ? Qt::StrongFocus : Qt::ClickFocus;
            control->setFocusPolicy(policy);
            // Line edits inside a composite control take its policy too, so that a control meant
            // for the mouse alone is not entered by keyboard through its parts.
            for (QLineEdit* child : control->findChildren<QLineEdit*>()) {
                child->setFocusPolicy(policy);
            }
        }
        // Controls that are not tab stops are listed as well, so that Tab pressed in one of them
        // has a place to start from.
        if (focusable) {
            templateOrder_.emplace_back(control, (c.style & kTabStop) != 0);
        }
        if ((c.style & kTabStop) != 0) {
            if (previousTab != nullptr) {
                setTabOrder(previousTab, control);
            }
            previousTab = control;
        }
        // A radio button joins the open group unless it carries kGroup, and a control of another
        // kind, even a label, closes the group. Four radio buttons in a row with kGroup on the
        // first and third make two groups of two.
        if ((c.style & kGroup) != 0 || c.kind != ControlKind::Radio) {
            inRadioGroup = false;
        }
        if (c.kind == ControlKind::Radio) {
            if (!inRadioGroup) {
                radioGroups_.emplace_back();
                inRadioGroup = true;
            }
            joinRadioGroup(static_cast<QRadioButton*>(control), radioGroups_.size() - 1);
        }
        // This connection is made after those in joinRadioGroup, and Qt calls slots in connection
        // order, so a radio button's handler runs when the button is checked again.
        if (auto* button = qobject_cast<QAbstractButton*>(control); button != nullptr && c.id != kStaticId) {
            const int id = c.id;
            connect(button, &QAbstractButton::clicked, this, [this, id] { onClicked(id); });
        }
    }
}

// Adds the button to the group and keeps the group exclusive through its toggled signal. The slot
// captures the group's index, not a reference, because radioGroups_ can move its elements while
// build is still adding groups.
void Dialog::joinRadioGroup(QRadioButton* radio, std::size_t group)
{
    // The group keeps one button checked itself: Qt's own exclusive groups
    // would make the checked button a tab stop, which these are not.
    radio->setAutoExclusive(false);
    radio->installEventFilter(this);
    radioGroups_[group].push_back(radio);
    connect(radio, &QAbstractButton::toggled, this, [this, radio, group](bool checked) {
        // Clearing the other buttons below sends toggled(false) for the one that was checked;
        // returning here ends that chain.
        if (!checked) {
            return;
        }
        for (QWidget* other : radioGroups_[group]) {
            if (other != radio) {
                static_cast<QRadioButton*>(other)->setChecked(false);
            }
        }
    });
    // A click on the checked button leaves it checked, as in a group.
    connect(radio, &QAbstractButton::clicked, radio, [radio] { radio->setChecked(true); });
}

// Finds a group by its first button only. The id of a later button, or an unknown id, gives an
// empty list.
std::vector<QWidget*> Dialog::radioGroup(int firstId) const
{
    const QWidget* first = GetDlgItem(firstId);
    for (const auto& group : radioGroups_) {
        if (!group.empty() && group.front() == first) {
            return group;
        }
    }
    return {};
}

QWidget* Dialog::GetDlgItem(int id) const
{
    const auto found = controls_.find(id);
    return found != controls_.end() ? found->second : nullptr;
}

void Dialog::initialise()
{
    if (initialised_) {
        return;
    }
    // Set before OnInitDialog, so that a nested call or a later DoModal does not initialise again.
    initialised_ = true;
    // An override that returns false keeps the focus where it has put it.
    if (OnInitDialog()) {
        // The first enabled tab stop, in template order, takes the focus.
        QWidget* first = nextInFocusChain();
        // The focus chain is a ring, so coming back to the dialog means that no control qualified.
        // StrongFocus contains the TabFocus bits; ClickFocus does not.
        while (first != this && ((first->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !first->isEnabled())) {
            first = first->nextInFocusChain();
        }
        if (first != this) {
            first->setFocus(Qt::TabFocusReason);
        }
    }
}

int Dialog::DoModal()
{
    initialise();
    return exec();
}

void Dialog::Create()
{
    initialise();
    show();
}

void Dialog::EndDialog(int result)
{
    done(result);
}

// Turns the exception of a failed check into false. Other exceptions pass through to the caller.
bool Dialog::UpdateData(bool saveAndValidate)
{
    DataExchange dx(*this, saveAndValidate);
    try {
        DoDataExchange(dx);
    } catch (const UserException&) {
        return false;
    }
    return true;
}

int Dialog::MessageBox(const QString& text)
{
    return dlgkit::MessageBox(this, text, MessageIcon::None);
}

SystemMenu* Dialog::GetSystemMenu(bool revert)
{
    if (revert) {
        // The menu is replaced in place, so pointers returned earlier stay valid and show the
        // default menu again.
        systemMenu_ = SystemMenu();
    }
    return &systemMenu_;
}

void Dialog::SetIcon(const QIcon& icon, bool /*big*/)
{
    // One window icon serves both sizes here.
    setWindowIcon(icon);
}

void Dialog::DoDataExchange(DataExchange& /*dx*/)
{
}

bool Dialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void Dialog::OnOK()
{
    // After a failed check the dialog stays open, with the focus on the control to correct.
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void Dialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void Dialog::OnSysCommand(unsigned command)
{
    // The low four bits of a system command are not part of its number, so they are masked off:
    // 0x1234 is compared as 0x1230.
    if ((command & 0xFFF0) == SC_CLOSE) {
        OnCancel();
    }
}

void Dialog::OnPaint()
{
    defaultPaint();
}

// A bound handler replaces the default action, so one bound to IDOK or IDCANCEL has to end the
// dialog itself.
void Dialog::onClicked(int id)
{
    if (const auto found = handlers_.find(id); found != handlers_.end()) {
        found->second();
    } else if (id == IDOK) {
        OnOK();
    } else if (id == IDCANCEL) {
        OnCancel();
    }
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (App* app = App::instance()) {
            // Template 100, which is 0x64, asks for context 0x20064.
            app->RequestHelp(kHelpContextBase + static_cast<unsigned>(templateId_));
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    // Arrow keys move among a group's radio buttons and check the one they
    // land on.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
        const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
        for (const auto& group : radioGroups_) {
            const auto at = std::find(group.begin(), group.end(), watched);
            if (at == group.end() || !(forward || back)) {
                continue;
            }
            const auto size = static_cast<std::ptrdiff_t>(group.size());
            std::ptrdiff_t index = at - group.begin();
            // Tries at most as many buttons as the group has, skipping disabled ones; the last try
            // is the starting button itself.
            for (std::ptrdiff_t step = 0; step < size; ++step) {
                // Adding size - 1 steps back without a negative remainder: in a group of three,
                // back from 0 gives (0 + 2) % 3 = 2.
                index = (index + (forward ? 1 : size - 1)) % size;
                auto* radio = static_cast<QAbstractButton*>(group[static_cast<std::size_t>(index)]);
                if (radio->isEnabled()) {
                    radio->setFocus(Qt::TabFocusReason);
                    // click() also sends clicked, so a handler bound to the button runs as it does
                    // for the mouse; setChecked would skip it.
                    radio->click();
                    break;
                }
            }
            // The key is consumed even if no button was enabled, so that Qt does not move the
            // focus as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool Dialog::focusNextPrevChild(bool next)
{
    QWidget* focused = focusWidget();
    auto current = templateOrder_.end();
    // The focus can be on a widget inside a control, such as a field of an address box, so the
    // search climbs the parents until it meets a listed control.
    for (QWidget* w = focused; w != nullptr && w != this && current == templateOrder_.end(); w = w->parentWidget()) {
        current = std::find_if(templateOrder_.begin(), templateOrder_.end(),
                               [w](const auto& entry) { return entry.first == w; });
    }
    if (current == templateOrder_.end()) {
        return QDialog::focusNextPrevChild(next);
    }
    const auto size = static_cast<std::ptrdiff_t>(templateOrder_.size());
    std::ptrdiff_t index = current - templateOrder_.begin();
    // Walks the list as a ring, wrapping at both ends. After a full round without a usable tab
    // stop, the result is false and the focus stays.
    for (std::ptrdiff_t step = 0; step < size; ++step) {
        index = (index + (next ? 1 : size - 1)) % size;
        const auto& [control, tabStop] = templateOrder_[static_cast<std::size_t>(index)];
        if (tabStop && control->isEnabled() && control->isVisible()) {
            control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// QDialog calls this for Escape and for the close box. OnCancel ends through done(), not reject(),
// so the call does not come back here.
void Dialog::reject()
{
    OnCancel();
}

void Dialog::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    systemMenu_.populate(menu);
    // The result is null when the menu is dismissed without a choice. The action's data holds the
    // command number.
    if (const QAction* chosen = menu.exec(event->globalPos())) {
        OnSysCommand(chosen->data().toUInt());
    }
}

void Dialog::paintEvent(QPaintEvent* event)
{
    // OnPaint takes no arguments, so the event is kept here for defaultPaint. The pointer is valid
    // only during this call, so defaultPaint may be used only from within OnPaint.
    lastPaint_ = event;
    OnPaint();
    lastPaint_ = nullptr;
}

} // namespace dlgkit
