// Durations on the command line: a bare number is seconds; ms, s, m and h
// name their unit; anything else is refused. Durations in reports: three
// figures in the unit that reads best.
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "options/duration_text.h"

namespace {

// A text and the seconds it stands for; nullopt means that the text must be refused.
struct DurationCase {
    const char* name;
    std::string text;
    std::optional<double> seconds;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name where it
// would otherwise dump the object's bytes.
void PrintTo(const DurationCase& c, std::ostream* os)
{
    *os << c.name;
}

class DurationText : public testing::TestWithParam<DurationCase> { };

// The unit scales the number: "0.5h" is 0.5 times 3600, so 1800. "1e3" and "inf" are in the table
// because general number parsers such as strtod accept them, while a duration must not.
TEST_P(DurationText, IsReadAsSeconds)
{
    const DurationCase& c = GetParam();
    const std::optional<double> seconds = vaultcheck::cli::SecondsIn(c.text);
    // Compares whether there is a value at all, and stops on a mismatch, so the dereference below
    // cannot meet an empty optional.
    ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.text;
    if (c.seconds) {
        // Allows for rounding in the last places, which scaling by a unit can bring.
        EXPECT_DOUBLE_EQ(*seconds, *c.seconds);
    }
}

// clang-format off
const DurationCase kDurations[] = {
    {"BareNumberIsSeconds", "30", 30},
    {"BareFraction", "0.5", 0.5},
    {"Milliseconds", "250ms", 0.25},
    {"Seconds", "30s", 30},
    {"FractionOfASecond", "1.5s", 1.5},
    {"Minutes", "2m", 120},
    {"Hours", "1h", 3600},
    {"FractionOfAnHour", "0.5h", 1800},
    {"Zero", "0s", 0},
    {"PointFirst", ".5s", 0.5},
    {"UnitAlone", "s", std::nullopt},
    {"MillisecondsAlone", "ms", std::nullopt},
    {"Empty", "", std::nullopt},
    {"Negative", "-5s", std::nullopt},
    {"Plus", "+5", std::nullopt},
    {"UnknownUnit", "5d", std::nullopt},
    {"UnitInCapitals", "5S", std::nullopt},
    {"Microseconds", "5us", std::nullopt},
    {"TwoUnits", "1m30s", std::nullopt},
    {"BlankBeforeUnit", "5 s", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"TwoPoints", "1.2.3", std::nullopt},
    {"PointAlone", ".", std::nullopt},
    {"Infinity", "inf", std::nullopt},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, DurationText, testing::ValuesIn(kDurations),
                         [](const testing::TestParamInfo<DurationCase>& p) { return p.param.name; });

struct ShownCase {
    const char* name;
    double seconds;
    std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.name;
}

class DurationShown : public testing::TestWithParam<ShownCase> { };

// The unit is chosen after rounding to three figures: 999.7 µs would round to 1000, so it becomes
// "1.00 ms", while 999.4 µs stays "999 µs". Likewise 9.9996 ms becomes "10.0 ms", not "10.00 ms".
// Seconds are the largest unit, so 1500 s keeps four digits, and a negative duration is shown as
// zero.
TEST_P(DurationShown, ReadsInItsBestUnit)
{
    EXPECT_EQ(vaultcheck::cli::DurationText(GetParam().seconds), GetParam().shown);
}

// clang-format off
const ShownCase kShown[] = {
    {"Microseconds", 850e-6, "850 \u00b5s"},
    {"FractionOfAMicrosecond", 0.5e-6, "0.50 \u00b5s"},
    {"Milliseconds", 0.0123, "12.3 ms"},
    {"Seconds", 1.3967355, "1.40 s"},
    {"ManySeconds", 1500, "1500 s"},
    {"RoundsUpIntoTheNextUnit", 999.7e-6, "1.00 ms"},
    {"RoundsUpToMoreFigures", 0.0099996, "10.0 ms"},
    {"JustBelowTheNextUnit", 999.4e-6, "999 \u00b5s"},
    {"Zero", 0, "0 \u00b5s"},
    {"Negative", -1, "0 \u00b5s"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, DurationShown, testing::ValuesIn(kShown),
                         [](const testing::TestParamInfo<ShownCase>& p) { return p.param.name; });

} // namespace
