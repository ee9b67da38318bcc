// A card's primary account number, checked: 13 to 19 decimal digits, the
// last the check digit (not verified: test cards seldom carry a good one).
#ifndef PAYCRYPTO_PAN_H
#define PAYCRYPTO_PAN_H

#include <string>
#include <string_view>

namespace paycrypto {

class Pan {
public:
    // field names it in a refusal.
    Pan(std::string_view digits, std::string_view field);
    const std::string& digits() const { return digits_; }
    // The 12 rightmost digits without the check digit.
    std::string accountNumber() const;
    // The n rightmost digits without the check digit (n at most 12).
    std::string withoutCheckDigit(std::size_t n) const;

private:
    std::string digits_;
};

// A PIN of 4 to 12 digits, or a refusal naming field.
void CheckPin(std::string_view pin, std::string_view field);
// Decimal digits only, of a length in [low, high].
void CheckDigits(std::string_view text, std::size_t low, std::size_t high, std::string_view field);

} // namespace paycrypto

#endif
