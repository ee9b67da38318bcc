/*
 * Parses IPv4 text strictly in one left-to-right pass, giving four octets or nothing.
 */
#include "exchange_fields.h"

namespace vaultcheck {

std::optional<std::array<std::uint8_t, 4>> ParseDottedAddress(std::string_view text)
{
    std::array<std::uint8_t, 4> octets{};
    std::size_t i = 0;
    for (std::size_t part = 0; part < octets.size(); ++part) {
        if (part > 0) {
            if (i >= text.size() || text[i] != '.') {
                return std::nullopt;
            }
            ++i;
        }
        int value = 0;
        std::size_t digits = 0;
        // The three-digit cap keeps value at 999 or less; in "1234" the 4 is left over and fails
        // the dot or end check. Leading zeros stay decimal: "010" gives 10.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3) {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || value > 255) {
            return std::nullopt;
        }
        octets[part] = static_cast<std::uint8_t>(value);
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return octets;
}

} // namespace vaultcheck
