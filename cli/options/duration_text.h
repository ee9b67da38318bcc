// A length of time as the command line takes it: a number with a unit of
// ms, s, m or h, or a bare number of seconds; and as reports print it.
#ifndef VAULTCHECK_CLI_DURATION_TEXT_H
#define VAULTCHECK_CLI_DURATION_TEXT_H

#include <optional>
#include <string>
#include <string_view>

namespace vaultcheck::cli {

// Seconds, or nothing when text is not a number of 0 or more (digits with
// at most one decimal point) with one of the units or none.
std::optional<double> SecondsIn(std::string_view text);

// seconds in the unit that reads best, to three figures: "850 µs",
// "12.3 ms", "1.40 s"; nothing (or less) as "0 µs".
std::string DurationText(double seconds);

} // namespace vaultcheck::cli

#endif
