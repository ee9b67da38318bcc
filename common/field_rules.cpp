#include "field_rules.h"

#include <algorithm>
#include <limits>

namespace fieldrules {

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
    // The cap, 2147483649, is one past the magnitude of the lowest 32-bit value, so -2147483648
    // still reads exactly. "99999999999" stops at the cap and comes out as 2147483647.
    std::int64_t magnitude = 0;
    while (i < text.size() && isDigit(text[i])) {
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
    // A zero that starts with its sign: "-0" and "+0" are refused, "0" and "00" read as 0.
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

std::optional<Refusal> CheckRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    if (value < low || value > high) {
        return Refusal{vaultcheck::FillPlaceholders(vaultcheck::Say(kIntegerRange), {std::to_string(low), std::to_string(high)})};
    }
    return std::nullopt;
}

// A number too large for 32 bits arrives saturated, so with high at 100, "99999999999" gets the
// range prompt, not the one for text that is no integer.
std::variant<std::int32_t, Refusal> CheckIntegerField(std::string_view text, std::int32_t low, std::int32_t high)
{
    const auto value = ReadIntegerField(text);
    if (!value) {
        return Refusal{std::string(vaultcheck::Say(kNotAnInteger))};
    }
    if (auto refusal = CheckRange(*value, low, high)) {
        return *std::move(refusal);
    }
    return *value;
}

std::optional<Refusal> CheckMaxChars(std::size_t count, std::size_t maxChars)
{
    if (count > maxChars) {
        return Refusal{vaultcheck::FillPlaceholders(vaultcheck::Say(kTooManyChars), {std::to_string(maxChars)})};
    }
    return std::nullopt;
}

} // namespace fieldrules
