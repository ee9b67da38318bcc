/*
 * Fixes how two kinds of text field are read: a 32-bit integer, with blanks and a sign allowed,
 * and a dotted IPv4 address. Both readers return nothing for text they refuse. An integer out of
 * range is not refused but clamped, so a caller cannot tell 2147483648 from 2147483647.
 */
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

#include "exchange_fields.h"
#include "field_rules.h"

namespace {

using fieldrules::ReadIntegerField;
using vaultcheck::ParseDottedAddress;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct IntegerCase {
    const char* name;
    std::string text;
    std::optional<std::int32_t> value;
};

// GoogleTest finds this overload by the argument's type and prints a failing row by its name.
void PrintTo(const IntegerCase& c, std::ostream* os)
{
    *os << c.name;
}

class IntegerField : public testing::TestWithParam<IntegerCase> { };

TEST_P(IntegerField, Reads)
{
    EXPECT_EQ(ReadIntegerField(GetParam().text), GetParam().value);
}

// A zero with a sign is refused, while a bare or padded one is read. In the rows on the
// 31-character limit, 29 blanks and 12 fill it exactly, so the junk is never seen; 30 blanks and a
// minus fill it too, which leaves a sign without digits.
const IntegerCase kIntegerCases[] = {
    {"Plain", "6666", 6666},
    {"Zero", "0", 0},
    {"LeadingZeros", "007", 7},
    {"BlanksAndTabsAround", " \t 42\t ", 42},
    {"Plus", "+5", 5},
    {"Minus", "-5", -5},
    {"Empty", "", std::nullopt},
    {"AllBlank", "  \t ", std::nullopt},
    {"SignOnly", "-", std::nullopt},
    {"MinusZero", "-0", std::nullopt},
    {"PlusZero", "+00", std::nullopt},
    {"BlankThenZero", "  0", 0},
    {"Letter", "x", std::nullopt},
    {"TrailingLetter", "12x", std::nullopt},
    {"InnerBlank", "1 2", std::nullopt},
    {"Hex", "0x10", std::nullopt},
    {"Decimal", "1.5", std::nullopt},
    {"LineBreakIsNotBlank", "5\n", std::nullopt},
    {"Largest", "2147483647", kMax},
    {"Smallest", "-2147483648", kMin},
    {"SaturatesHigh", "2147483648", kMax},
    {"SaturatesLow", "-99999999999999999999", kMin},
    {"ManyDigitsSaturate", std::string(30, '9'), kMax},
    // Only the first 31 characters count: what follows them is not read.
    {"JunkPast31Ignored", std::string(29, ' ') + "12" + "junk", 12},
    {"DigitPast31Ignored", std::string(31, ' ') + "5", std::nullopt},
    {"Sign31stCharacter", std::string(30, ' ') + "-5", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, IntegerField, testing::ValuesIn(kIntegerCases),
                         [](const testing::TestParamInfo<IntegerCase>& p) { return p.param.name; });

TEST(DottedAddress, ParsesFourOctets)
{
    using Octets = std::array<std::uint8_t, 4>;
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(ParseDottedAddress("127.0.0.1"), (Octets{127, 0, 0, 1}));
    EXPECT_EQ(ParseDottedAddress("255.255.255.255"), (Octets{255, 255, 255, 255}));
    EXPECT_EQ(ParseDottedAddress("127.000.000.001"), (Octets{127, 0, 0, 1}));
    // Leading zeros are fine up to three digits, so 000 is read above but 0001 is refused here, as
    // is a blank after the address.
    for (const char* bad : {"", "127.0.0", "127.0.0.1.", "127.0.0.256", "127.0.0.1 ", "a.b.c.d", "1..2.3",
                            "127.0.0.0001", "-1.0.0.1", "localhost"}) {
        EXPECT_EQ(ParseDottedAddress(bad), std::nullopt) << bad;
    }
}

} // namespace
