/*
 * Checks card numbers, PINs and other digit fields, and cuts the account number out of a card
 * number. A Pan is checked once, in its constructor, and its slicing methods rely on the length of
 * 13 to 19 set there. Empty text passes the digit test and is refused by the length test that
 * follows.
 */
#include "pan.h"

#include "hex.h"
#include "problems.h"

namespace paycrypto {

Pan::Pan(std::string_view digits, std::string_view field) : digits_(digits)
{
    if (!AllDigits(digits)) {
        throw Error(std::string(field), Problem::NotDigits);
    }
    if (digits.size() < 13 || digits.size() > 19) {
        throw Error(std::string(field), Problem::PanLength, "13 to 19");
    }
}

std::string Pan::withoutCheckDigit(std::size_t n) const
{
    // With 16 digits and n = 12 this starts at 16 - 1 - 12 = 3 and stops before the check digit.
    // The minimum of 13 digits keeps the start from wrapping for n up to 12.
    return digits_.substr(digits_.size() - 1 - n, n);
}

std::string Pan::accountNumber() const
{
    return withoutCheckDigit(12);
}

void CheckPin(std::string_view pin, std::string_view field)
{
    if (!AllDigits(pin)) {
        throw Error(std::string(field), Problem::NotDigits);
    }
    if (pin.size() < 4 || pin.size() > 12) {
        throw Error(std::string(field), Problem::PinLength);
    }
}

void CheckDigits(std::string_view text, std::size_t low, std::size_t high, std::string_view field)
{
    if (!AllDigits(text)) {
        throw Error(std::string(field), Problem::NotDigits);
    }
    if (text.size() < low || text.size() > high) {
        // Equal bounds are worded as one length, "16 digits", rather than "16 to 16 digits".
        throw Error(std::string(field), Problem::WrongLength,
                    low == high ? std::to_string(low) + " digits"
                                : std::to_string(low) + " to " + std::to_string(high) + " digits");
    }
}

} // namespace paycrypto
