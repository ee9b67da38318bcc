// Columns on a terminal, as the help, a reply's labels and the comparison
// table line their words up by.
#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

#include "display_width.h"

namespace {

struct WidthCase {
    const char* name;
    std::string_view text;
    std::size_t columns;
};

class DisplayWidthOf : public testing::TestWithParam<WidthCase> { };

TEST_P(DisplayWidthOf, TheColumnsATerminalGivesIt)
{
    EXPECT_EQ(vaultcheck::DisplayWidth(GetParam().text), GetParam().columns);
}

// clang-format off
const WidthCase kWidths[] = {
    {"Empty", "", 0},
    {"Ascii", "--port INT", 10},
    // A duration's unit: two bytes, one column.
    {"MicroSign", "850 \u00b5s", 6},
    {"Ideographs", "\u7aef\u53e3", 4},
    {"FullwidthPunctuation", "\u7aef\u53e3\uff1a", 6},
    {"BeyondTheBasicPlane", "\U00020000", 2},
    {"StrayContinuationByte", "a\x80" "b", 2},
    {"StrayLeadBytes", "\xc2" "a\xe4", 4},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, DisplayWidthOf, testing::ValuesIn(kWidths),
                         [](const testing::TestParamInfo<WidthCase>& p) { return p.param.name; });

} // namespace
