// Data exchange between a dialog's controls and its members, with the
// field rules' checks and prompts. Reading stops at the first failed check:
// its prompt is shown, the focus goes to the control with all its text
// selected, and UpdateData reports failure.
#ifndef DLGKIT_DATA_EXCHANGE_H
#define DLGKIT_DATA_EXCHANGE_H

#include <QString>
#include <cstdint>
#include <optional>

#include "field_rules.h"

class QWidget;

namespace dlgkit {

class Dialog;
class IpAddressCtrl;

// Thrown by Fail to end an exchange; caught by UpdateData.
struct UserException { };

class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate) : m_pDlgWnd(&dialog), m_bSaveAndValidate(saveAndValidate) { }

    QWidget* PrepareCtrl(int id);
    QWidget* PrepareEditCtrl(int id);
    // Puts the focus on the last prepared control (selecting an edit box's
    // text) and ends the exchange.
    [[noreturn]] void Fail();
    QWidget* lastControl() const { return last_; }

    Dialog* m_pDlgWnd;
    bool m_bSaveAndValidate;

private:
    QWidget* last_ = nullptr;
    bool lastIsEdit_ = false;
};

void DDX_Control(DataExchange& dx, int id, IpAddressCtrl*& control);
void DDX_Text(DataExchange& dx, int id, std::int32_t& value);
void DDX_Text(DataExchange& dx, int id, QString& value);
void DDX_Radio(DataExchange& dx, int firstId, std::int32_t& index);
void DDV_MinMaxInt(DataExchange& dx, std::int32_t value, std::int32_t minimum, std::int32_t maximum);
// Shows the refusal's prompt, puts the focus on the last prepared control and
// ends the exchange; does nothing without a refusal. For checks the program
// makes of its own, so they end the exchange as a field rule's check does.
void DDV_Refusal(DataExchange& dx, const std::optional<fieldrules::Refusal>& refusal);
// Also limits typing in the last edit box to maxChars when the check holds.
void DDV_MaxChars(DataExchange& dx, const QString& value, int maxChars);

} // namespace dlgkit

#endif
