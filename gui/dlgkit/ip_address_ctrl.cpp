/*
 * Joins four line edits into one address box. Each field's key presses come through eventFilter()
 * to handleKey(), which either consumes a key or lets the field edit itself; the shared validator
 * then checks such an edit, and a third digit moves on through enter(). entered_ links these
 * steps: enter() sets it and the next key clears it, so a dot can tell whether the move has
 * already happened. SetAddress(), ClearAddress() and GetAddress() work on the fields' text
 * directly, and the fields are the only place the address is kept.
 */
#include "ip_address_ctrl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

namespace dlgkit {

namespace {

// Up to three digits worth at most 255.
class OctetValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Never answers Intermediate, so a bad keystroke is refused at once: "25" passes, and a 6
    // after it makes 256, which is Invalid.
    State validate(QString& input, int& /*pos*/) const override
    {
        // An empty field must pass, or its last digit could not be deleted.
        if (input.isEmpty()) {
            return Acceptable;
        }
        bool ok = false;
        const int value = input.toInt(&ok);
        // toInt() alone would let a sign through, and isDigit() alone digits of other scripts.
        const bool digits =
            std::all_of(input.begin(), input.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        return digits && ok && input.size() <= 3 && value <= 255 ? Acceptable : Invalid;
    }
};

} // namespace

IpAddressCtrl::IpAddressCtrl(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    auto* validator = new OctetValidator(this);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) {
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        }
        auto* edit = new QLineEdit(this);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        edit->setValidator(validator);
        edit->setMaxLength(3);
        edit->installEventFilter(this);
        layout->addWidget(edit, 1);
        fields_[i] = edit;
        // Three digits fill a field: go on to the next.
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            // textEdited comes from user edits only, so SetAddress() can write "192" without
            // moving the focus.
            if (text.size() == 3 && i + 1 < fields_.size()) {
                enter(i + 1);
            }
        });
    }
}

void IpAddressCtrl::enter(std::size_t index)
{
    fields_[index]->setFocus(Qt::OtherFocusReason);
    fields_[index]->selectAll();
    entered_ = index;
}

bool IpAddressCtrl::pasteAddress(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    std::array<int, 4> octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        const QString& part = parts[static_cast<qsizetype>(i)];
        bool ok = false;
        octets[i] = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || octets[i] < 0 || octets[i] > 255) {
            return false;
        }
    }
    for (std::size_t i = 0; i < octets.size(); ++i) {
        fields_[i]->setText(QString::number(octets[i]));
    }
    fields_.back()->setFocus(Qt::OtherFocusReason);
    fields_.back()->end(false);
    return true;
}

bool IpAddressCtrl::handleKey(std::size_t i, const QKeyEvent& key)
{
    QLineEdit* field = fields_[i];
    // Read before the reset below, because each key press uses up the mark. fields_.size() is no
    // valid index and stands for none. A third digit clears the mark here first, then sets it
    // again for the next field through enter().
    const bool justEntered = entered_ == i;
    entered_ = fields_.size();
    // With text selected the cursor counts as being at neither edge, so Left, Right and Backspace
    // then act on the selection inside the field.
    const bool atStart = field->cursorPosition() == 0 && !field->hasSelectedText();
    const bool atEnd = field->cursorPosition() == field->text().size() && !field->hasSelectedText();
    if (key.matches(QKeySequence::Paste)) {
        // A whole address goes into all four fields; anything else pastes as usual.
        return pasteAddress(QGuiApplication::clipboard()->text());
    }
    switch (key.key()) {
    case Qt::Key_Period:
        // A dot right after a move only confirms it.
        if (!justEntered && i + 1 < fields_.size() && !field->text().isEmpty()) {
            enter(i + 1);
        }
        // Consumed even when nothing moves, so a dot typed here never reaches a field. After "192"
        // has moved the focus on, the dot finds justEntered true and does not skip a second field.
        return true;
    case Qt::Key_Backspace:
        if (atStart && i > 0) {
            fields_[i - 1]->setFocus(Qt::OtherFocusReason);
            fields_[i - 1]->end(false);
            fields_[i - 1]->backspace();
            return true;
        }
        return false;
    case Qt::Key_Left:
        if (atStart && i > 0) {
            fields_[i - 1]->setFocus(Qt::OtherFocusReason);
            fields_[i - 1]->end(false);
            return true;
        }
        return false;
    case Qt::Key_Right:
        if (atEnd && i + 1 < fields_.size()) {
            fields_[i + 1]->setFocus(Qt::OtherFocusReason);
            fields_[i + 1]->home(false);
            return true;
        }
        return false;
    case Qt::Key_Home:
        fields_.front()->setFocus(Qt::OtherFocusReason);
        fields_.front()->home(false);
        return true;
    case Qt::Key_End:
        fields_.back()->setFocus(Qt::OtherFocusReason);
        fields_.back()->end(false);
        return true;
    default:
        return false;
    }
}

bool IpAddressCtrl::eventFilter(QObject* watched, QEvent* event)
{
    const auto at = std::find(fields_.begin(), fields_.end(), watched);
    if (at != fields_.end()) {
        const auto index = static_cast<std::size_t>(at - fields_.begin());
        if (event->type() == QEvent::KeyPress && handleKey(index, *static_cast<QKeyEvent*>(event))) {
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            // "01" reads as 1, and shows as 1 once the field is left.
            const QString text = (*at)->text();
            if (text.size() > 1 && text.startsWith(QLatin1Char('0'))) {
                (*at)->setText(QString::number(text.toInt()));
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void IpAddressCtrl::SetAddress(std::uint32_t address)
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // For 0xC0A80001 the shifts 24, 16, 8 and 0 give 192, 168, 0 and 1.
        fields_[i]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
    }
}

void IpAddressCtrl::ClearAddress()
{
    for (QLineEdit* field : fields_) {
        field->clear();
    }
}

bool IpAddressCtrl::IsBlank() const
{
    return std::all_of(fields_.begin(), fields_.end(), [](const QLineEdit* f) { return f->text().isEmpty(); });
}

int IpAddressCtrl::GetAddress(std::uint8_t& first, std::uint8_t& second, std::uint8_t& third,
                              std::uint8_t& fourth) const
{
    std::array<std::uint8_t*, 4> out{&first, &second, &third, &fourth};
    int filled = 0;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const QString text = fields_[i]->text();
        // Counts text, not value: fields 10, empty, 0 and 1 give the octets 10, 0, 0, 1 and return
        // 3.
        filled += text.isEmpty() ? 0 : 1;
        *out[i] = static_cast<std::uint8_t>(std::min(text.toInt(), 255));
    }
    return filled;
}

} // namespace dlgkit
