/*
 * Turns field text into numbers by hand-written scans that accept the whole text or nothing. Both
 * readers move one index forward through the text and succeed only if it ends exactly at the end.
 * They depend on neither locale nor exceptions, and an empty result is their only sign of failure.
 */
#include "field_checks.h"

#include <algorithm>
#include <limits>

namespace vaultcheck {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::int32_t> ReadIntegerField(std::string_view text)
{
    text = text.substr(0, kIntegerFieldChars);
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    const std::size_t first = i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        ++i;
    }
    const std::size_t digitsStart = i;
    // Accumulated as a magnitude in 64 bits, held at just past the 32-bit
    // range so no digit count can overflow it.
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
    std::int64_t magnitude = 0;
    while (i < text.size() && isDigit(text[i])) {
        // The cap is 2147483649, so even its negative lies below the 32-bit minimum and both signs
        // saturate. Thirty nines stop there instead of overflowing.
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kCap);
        ++i;
    }
    if (i == digitsStart) {
        return std::nullopt;
    }
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    // Zero has to begin with the digit itself: "0" and "000" pass, "-0" and "+0" do not.
    if (magnitude == 0 && text[first] != '0') {
        return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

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
        // Stops after three digits, so in "1234.0.0.1" the 4 stands where a dot is required and
        // the address is refused. Leading zeros are read as decimal: "010" is 10.
        while (i < text.size() && isDigit(text[i]) && digits < 3) {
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
