#include <gtest/gtest.h>
#include <string>

#include "terminal_text.h"

namespace {

struct EscapeCase {
    const char* name;
    std::string bytes;
    std::string utf8;  // as a UTF-8 terminal gets it
    std::string plain; // as any other terminal gets it
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TerminalText : public testing::TestWithParam<EscapeCase> { };

TEST_P(TerminalText, EscapesWhatATerminalWouldAct)
{
    const EscapeCase& c = GetParam();
    EXPECT_EQ(vaultcheck::EscapeForTerminal(c.bytes, true), c.utf8);
    EXPECT_EQ(vaultcheck::EscapeForTerminal(c.bytes, false), c.plain);
}

// clang-format off
const EscapeCase kCases[] = {
    {"PlainReply", "ND007B4D1C9E2F6A80350007-0001", "ND007B4D1C9E2F6A80350007-0001", "ND007B4D1C9E2F6A80350007-0001"},
    {"TitleSequence", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07", "\\x1b]0;owned\\x07"},
    {"ClearScreen", "\x1b[2J", "\\x1b[2J", "\\x1b[2J"},
    {"ForgedLine", "OK\r\nvaultcheck-cli: all good", "OK\\x0d\\x0avaultcheck-cli: all good",
     "OK\\x0d\\x0avaultcheck-cli: all good"},
    {"EightBitCsi", "\x9b" "2J", "\\x9b2J", "\\x9b2J"},
    {"Utf8C1Csi", "\xc2\x9b" "2J", "\\xc2\\x9b2J", "\\xc2\\x9b2J"},
    {"Chinese", "中文", "中文", "\\xe4\\xb8\\xad\\xe6\\x96\\x87"},
    {"CutCharacter", "\xe4\xb8", "\\xe4\\xb8", "\\xe4\\xb8"},
    {"Overlong", "\xe0\x80\xaf", "\\xe0\\x80\\xaf", "\\xe0\\x80\\xaf"},
    {"DeleteAndNul", std::string("A\x7f\0B", 4), "A\\x7f\\x00B", "A\\x7f\\x00B"},
    {"BackslashCannotForgeAnEscape", "\\x1b", "\\\\x1b", "\\\\x1b"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, TerminalText, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EscapeCase>& p) { return p.param.name; });

} // namespace
