/*
 * Moves values between a dialog's controls and its members, one field per call, in the direction
 * m_bSaveAndValidate gives. DDX_Text and DDX_Radio prepare their control, which DataExchange
 * remembers, and a DDV check uses that memory to place the focus, so it must follow the DDX call
 * for its own field. A failed check shows its prompt and throws through DoDataExchange, so later
 * fields are neither read nor checked.
 */
#include "data_exchange.h"

#include <QAbstractButton>

#include "dialog.h"
#include "edit_controls.h"
#include "field_rules.h"
#include "ip_address_ctrl.h"
#include "message_box.h"

namespace dlgkit {

namespace {

void prompt(DataExchange& dx, const std::string& text)
{
    MessageBox(dx.m_pDlgWnd, QString::fromStdString(text), MessageIcon::Exclamation);
}

} // namespace

QWidget* DataExchange::PrepareCtrl(int id)
{
    last_ = m_pDlgWnd->GetDlgItem(id);
    lastIsEdit_ = false;
    return last_;
}

QWidget* DataExchange::PrepareEditCtrl(int id)
{
    PrepareCtrl(id);
    lastIsEdit_ = true;
    return last_;
}

void DataExchange::Fail()
{
    if (last_ != nullptr) {
        last_->setFocus(Qt::OtherFocusReason);
        if (lastIsEdit_) {
            selectAllText(last_);
        }
    }
    // Members read before the failure keep their new values; nothing is rolled back.
    throw UserException{};
}

void DDX_Control(DataExchange& dx, int id, IpAddressCtrl*& control)
{
    // The control is looked up once and the pointer kept. An id of another kind of control leaves
    // it null, because the cast fails.
    if (control == nullptr) {
        control = qobject_cast<IpAddressCtrl*>(dx.PrepareCtrl(id));
    }
}

void DDX_Text(DataExchange& dx, int id, std::int32_t& value)
{
    QWidget* edit = dx.PrepareEditCtrl(id);
    if (!dx.m_bSaveAndValidate) {
        setEditText(edit, QString::number(value));
        return;
    }
    // The rule reads only the first characters, as many as it counts.
    const auto read = fieldrules::ReadIntegerField(editText(edit).toStdString());
    if (!read) {
        prompt(dx, std::string(fieldrules::kNotAnInteger.zh));
        dx.Fail();
    }
    value = *read;
}

void DDX_Text(DataExchange& dx, int id, QString& value)
{
    QWidget* edit = dx.PrepareEditCtrl(id);
    if (dx.m_bSaveAndValidate) {
        value = editText(edit);
    } else {
        setEditText(edit, value);
    }
}

void DDX_Radio(DataExchange& dx, int firstId, std::int32_t& index)
{
    dx.PrepareCtrl(firstId);
    const auto group = dx.m_pDlgWnd->radioGroup(firstId);
    if (dx.m_bSaveAndValidate) {
        // Stays -1 if no button is checked. When writing, -1 matches no button and clears the
        // group, while index 1 in a group of three sets false, true, false.
        index = -1;
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        auto* button = static_cast<QAbstractButton*>(group[i]);
        if (dx.m_bSaveAndValidate) {
            if (button->isChecked()) {
                index = static_cast<std::int32_t>(i);
            }
        } else {
            button->setChecked(static_cast<std::int32_t>(i) == index);
        }
    }
}

void DDV_MinMaxInt(DataExchange& dx, std::int32_t value, std::int32_t minimum, std::int32_t maximum)
{
    if (!dx.m_bSaveAndValidate) {
        return;
    }
    if (const auto refusal = fieldrules::CheckRange(value, minimum, maximum)) {
        prompt(dx, refusal->prompt);
        dx.Fail();
    }
}

void DDV_Refusal(DataExchange& dx, const std::optional<fieldrules::Refusal>& refusal)
{
    if (dx.m_bSaveAndValidate && refusal) {
        prompt(dx, refusal->prompt);
        dx.Fail();
    }
}

void DDV_MaxChars(DataExchange& dx, const QString& value, int maxChars)
{
    // A refusal throws, so the limit below is reached only when the text fits or when the members
    // are being written.
    if (dx.m_bSaveAndValidate) {
        if (const auto refusal =
                fieldrules::CheckMaxChars(static_cast<std::size_t>(value.size()), static_cast<std::size_t>(maxChars))) {
            prompt(dx, refusal->prompt);
            dx.Fail();
        }
    }
    // The edit box is the one DDX_Text just prepared.
    if (QWidget* edit = dx.lastControl()) {
        setEditLimit(edit, maxChars);
    }
}

} // namespace dlgkit
