/*
 * Builds the address box from four line edits in one frame and keeps them acting as one control.
 * Typing passes through the event filter, which takes the dots, then the validator, which refuses
 * a bad octet, and a full field hands the focus on. The address is held nowhere else: setting it
 * writes the fields' text and reading it parses that text again.
 */
#include "ip_address_ctrl.h"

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

    // Intermediate is not needed, since what is typed on the way to a valid octet is valid too: 2,
    // 25 and 255 pass, while 256 is refused at its last digit.
    State validate(QString& input, int& /*pos*/) const override
    {
        if (input.isEmpty()) {
            return Acceptable;
        }
        bool ok = false;
        const int value = input.toInt(&ok);
        // toInt() alone would take a sign, and isDigit() alone the digits of other scripts, so
        // both tests are needed.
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
    // One validator serves all four fields, as it keeps no state; the control owns it as parent.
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
        // Three digits fill a field: go on to the next, as the platform does.
        if (i + 1 < fields_.size()) {
            // The next field is not yet made when this is connected; the lambda looks it up at
            // typing time. textEdited is not sent for setText(), so SetAddress() does not move the
            // focus.
            connect(edit, &QLineEdit::textEdited, this, [this, i](const QString& text) {
                if (text.size() == 3) {
                    fields_[i + 1]->setFocus();
                    fields_[i + 1]->selectAll();
                }
            });
        }
    }
}

bool IpAddressCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto at = std::find(fields_.begin(), fields_.end(), watched);
        if (at != fields_.end() && key->text() == QStringLiteral(".")) {
            // In an empty field or the last one the dot moves nothing, but it is still swallowed
            // below.
            if (at + 1 != fields_.end() && !(*at)->text().isEmpty()) {
                (*(at + 1))->setFocus();
                (*(at + 1))->selectAll();
            }
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void IpAddressCtrl::SetAddress(std::uint32_t address)
{
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        // The shift runs 24, 16, 8, 0: 0x7F000001 fills the fields with 127, 0, 0 and 1.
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
        filled += text.isEmpty() ? 0 : 1;
        *out[i] = static_cast<std::uint8_t>(std::min(text.toInt(), 255));
    }
    return filled;
}

} // namespace dlgkit
