/*
 * Reads command line text into seconds and prints seconds as short report text. Each direction has
 * its own unit table: reading strips one suffix and multiplies, printing divides by ever larger
 * units until the figure fits.
 */
#include "options/duration_text.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

namespace vaultcheck::cli {

std::optional<double> SecondsIn(std::string_view text)
{
    // The longer unit first, so "ms" is not read as "m" after "…m".
    static constexpr std::array<std::pair<std::string_view, double>, 4> kUnits{
        {{"ms", 0.001}, {"s", 1}, {"m", 60}, {"h", 3600}}};
    double scale = 1;
    for (const auto& [unit, seconds] : kUnits) {
        // A unit needs something before it, so a bare "s" stays whole and is refused below as a
        // non-digit.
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
    // Digits alone can still fail here, when the number is too large for a double.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value * scale;
}

std::string DurationText(double seconds)
{
    static constexpr std::array<std::pair<std::string_view, double>, 3> kShown{
        {{"\u00b5s", 1e-6}, {"ms", 1e-3}, {"s", 1}}};
    // Written as a negation so that NaN also ends here.
    if (!(seconds > 0)) {
        return "0 " + std::string(kShown[0].first);
    }
    char figures[48];
    for (std::size_t unit = 0;; ++unit) {
        const double value = seconds / kShown[unit].second;
        // The limits sit where rounding would add a figure: 9.996 prints as 10.0, not 10.00.
        std::snprintf(figures, sizeof figures, value >= 99.95 ? "%.0f" : value >= 9.995 ? "%.1f" : "%.2f", value);
        // 999.7 us rounds to 1000: it reads as 1.00 ms.
        if (value < 999.5 || unit + 1 == kShown.size()) {
            return figures + (" " + std::string(kShown[unit].first));
        }
    }
}

} // namespace vaultcheck::cli
