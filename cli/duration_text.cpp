#include "duration_text.h"

#include <array>
#include <charconv>
#include <utility>

namespace vaultcheck::cli {

std::optional<double> SecondsIn(std::string_view text)
{
    // The longer unit first, so "ms" is not read as "m" after "…m".
    static constexpr std::array<std::pair<std::string_view, double>, 4> kUnits{
        {{"ms", 0.001}, {"s", 1}, {"m", 60}, {"h", 3600}}};
    double scale = 1;
    for (const auto& [unit, seconds] : kUnits) {
        if (text.size() > unit.size() && text.ends_with(unit)) {
            text.remove_suffix(unit.size());
            scale = seconds;
            break;
        }
    }
    // Digits and one point only: no sign, exponent, blank, inf or nan.
    bool digit = false;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value * scale;
}

} // namespace vaultcheck::cli
