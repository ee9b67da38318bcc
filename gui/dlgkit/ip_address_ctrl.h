// An IPv4 address box of four fields, each 0 to 255, that moves between
// them as it is typed in: three digits or a dot move on to the next field
// and select its text, so typing replaces it, and a dot typed right after
// such a move is swallowed; a digit that would pass 255 is refused; leading
// zeros go when a field is left; Backspace, Left and Right cross field
// edges, Home and End go to the first and last field; pasting a whole
// dotted address fills all four. A field left empty reads as 0.
#ifndef DLGKIT_IP_ADDRESS_CTRL_H
#define DLGKIT_IP_ADDRESS_CTRL_H

#include <QFrame>
#include <array>
#include <cstdint>

class QLineEdit;

namespace dlgkit {

class IpAddressCtrl : public QFrame {
    Q_OBJECT
public:
    explicit IpAddressCtrl(QWidget* parent = nullptr);

    // The whole address, first octet in the top byte.
    void SetAddress(std::uint32_t address);
    void ClearAddress();
    // True only when all four fields are empty.
    bool IsBlank() const;
    // The four octets, first to last; returns how many fields were filled.
    int GetAddress(std::uint8_t& first, std::uint8_t& second, std::uint8_t& third, std::uint8_t& fourth) const;

    QLineEdit* field(int index) const { return fields_.at(static_cast<std::size_t>(index)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves to field index with its text selected, as a dot or a third digit does.
    void enter(std::size_t index);
    bool handleKey(std::size_t index, const QKeyEvent& key);
    bool pasteAddress(const QString& text);

    std::array<QLineEdit*, 4> fields_{};
    // The field just entered by a move and not typed in since, if any.
    std::size_t entered_ = fields_.size();
};

} // namespace dlgkit

#endif
