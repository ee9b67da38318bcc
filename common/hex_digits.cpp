#include "hex_digits.h"

namespace vaultcheck {

std::optional<std::string> BytesOfHexDigits(std::string_view digits, HexFault* fault)
{
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    int high = -1;
    for (const char c : digits) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        const int value = HexDigitValue(c);
        if (value < 0) {
            if (fault != nullptr) {
                *fault = HexFault::NotADigit;
            }
            return std::nullopt;
        }
        if (high < 0) {
            high = value;
        } else {
            bytes += static_cast<char>(high * 16 + value);
            high = -1;
        }
    }
    if (high >= 0) {
        if (fault != nullptr) {
            *fault = HexFault::OddDigits;
        }
        return std::nullopt;
    }
    return bytes;
}

} // namespace vaultcheck
