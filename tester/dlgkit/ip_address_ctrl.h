// An IPv4 address box of four fields, each 0 to 255; a dot typed in a field
// moves to the next, and a field left empty reads as 0.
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
    std::array<QLineEdit*, 4> fields_{};
};

} // namespace dlgkit

#endif
