#include <gtest/gtest.h>
#include <string>

#include "byte_escape.h"
#include "expectations.h"
#include "yaml_words.h"

namespace {

using vaultcheck::EscapeBytes;

struct EscapeCase {
    const char* name;
    std::string bytes;
    std::string escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ByteEscape : public testing::TestWithParam<EscapeCase> { };

// Keeps "é" (C3 A9) whole and nothing else, as a terminal's character set
// would keep what it can show.
std::size_t keepsEAcute(std::string_view text, std::size_t i)
{
    return text.substr(i, 2) == "\xc3\xa9" ? 2 : 0;
}

TEST_P(ByteEscape, WritesEveryByteOutsidePrintableAsciiAsTwoLowerCaseDigits)
{
    EXPECT_EQ(EscapeBytes(GetParam().bytes, keepsEAcute), GetParam().escaped);
}

// clang-format off
const EscapeCase kCases[] = {
    {"PrintableAsciiAsItIs", "ND00 ~!", "ND00 ~!"},
    {"ControlBytes", std::string("\0\x1b\x7f", 3), "\\x00\\x1b\\x7f"},
    {"HighBytes", "\x80\xff", "\\x80\\xff"},
    {"BackslashDoubled", "\\x41", "\\\\x41"},
    {"KeptCharacterWhole", "caf\xc3\xa9", "caf\xc3\xa9"},
    {"ByteOfNoKeptCharacter", "\xc3\x28", "\\xc3("},
    {"Empty", "", ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ByteEscape, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EscapeCase>& p) { return p.param.name; });

TEST(ByteEscape, WithoutAKeeperEveryHighByteIsEscaped)
{
    EXPECT_EQ(EscapeBytes("caf\xc3\xa9"), "caf\\xc3\\xa9");
}

// The writers whose escapes are read back or compared keep upper-case
// digits: a recorded pattern and the parser's words quoted in a message.
TEST(ByteEscape, UpperCaseWhereTheWriterAsksForIt)
{
    EXPECT_EQ(vaultcheck::AnchoredPattern(std::string("x\0y\x1b\xff", 5)), "^x\\x00y\\x1B\\xFF$");
    EXPECT_EQ(vaultcheck::YamlWords("bad YAML version: 1\x7f\x01"), "bad YAML version: 1\\x7F\\x01");
}

} // namespace
