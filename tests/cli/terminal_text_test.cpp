/*
 * Checks that bytes received from a peer reach the user as visible text and cannot drive the
 * terminal. The first table calls the escaping function directly, once for a UTF-8 terminal and
 * once for any other. The later tests go through the callers that put such bytes into text: the
 * message for a missed expectation, and the result line of a suite step, which contains that
 * message. Those tests set the process language first, because the wording they compare depends on
 * it.
 */
#include <gtest/gtest.h>
#include <string>

#include "exchange/expectation_messages.h"
#include "language.h"
#include "report/text/suite_lines.h"
#include "console/terminal_text.h"

namespace {

struct EscapeCase {
    const char* name;
    // A std::string and not a pointer, so that a case can hold a zero byte: DeleteAndNul passes
    // the length 4 explicitly, as a plain literal would end at the zero.
    std::string bytes;
    std::string utf8;  // as a UTF-8 terminal gets it
    std::string plain; // as any other terminal gets it
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TerminalText : public testing::TestWithParam<EscapeCase> { };

// Being valid UTF-8 is not enough to be shown: c2 9b is well formed but encodes a control
// character, so it is escaped for both kinds of terminal. A backslash is doubled, so the four
// typed characters \x1b come out as \\x1b and cannot be taken for an escaped ESC byte.
TEST_P(TerminalText, EscapesWhatATerminalWouldAct)
{
    const EscapeCase& c = GetParam();
    // The flag says whether the terminal takes UTF-8. Among these cases it changes the result just
    // for the Chinese one, which is kept as it is here and written byte by byte below.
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
    {"RightToLeftOverride", "PASS\xe2\x80\xae" "LIAF", "PASS\\xe2\\x80\\xaeLIAF", "PASS\\xe2\\x80\\xaeLIAF"},
    {"RightToLeftIsolate", "\xe2\x81\xa7" "x", "\\xe2\\x81\\xa7x", "\\xe2\\x81\\xa7x"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, TerminalText, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EscapeCase>& p) { return p.param.name; });

// A reply that misses its expectation is quoted in the message, which goes
// to terminals and report files: the HSM's bytes in it are escaped, in
// every place a message takes them from.
struct MissCase {
    const char* name;
    // Filled in the order kind of miss, what was expected, what came, and the field's name, which
    // is left empty except for a Field miss.
    vaultcheck::ExpectationMiss miss;
    std::string message;
};

void PrintTo(const MissCase& c, std::ostream* os)
{
    *os << c.name;
}

class PeerBytesInMessages : public testing::TestWithParam<MissCase> { };

TEST_P(PeerBytesInMessages, AreEscaped)
{
    // The language belongs to the process, so it has to be set before the message is built; the
    // expected texts are English.
    vaultcheck::SetProcessLanguage(vaultcheck::Language::English);
    EXPECT_EQ(vaultcheck::cli::DescribeMiss(GetParam().miss, nullptr), GetParam().message);
}

using vaultcheck::Unmet;
// The error code appears bare and the other received texts in quotation marks. In each, the escape
// replaces the byte alone: ESC followed by ] becomes the five characters \x1b].
const MissCase kMisses[] = {
    {"ErrorCode", {Unmet::ErrorCode, "00", "\x1b]", {}}, "expected error code 00, got \\x1b]"},
    {"ResponseCode", {Unmet::ResponseCode, "ND", "\x1b[", {}}, "expected response code ND, got \"\\x1b[\""},
    {"Reply", {Unmet::Reply, "^zz", "ND00\x1b]0;pwned\x07\x1b[2J", {}},
     "expected a reply matching ^zz, got \"ND00\\x1b]0;pwned\\x07\\x1b[2J\""},
    {"Field", {Unmet::Field, "^0007", "\r\nPASS", "Firmware number"},
     "expected field Firmware number to match ^0007, got \"\\x0d\\x0aPASS\""},
};

INSTANTIATE_TEST_SUITE_P(Table, PeerBytesInMessages, testing::ValuesIn(kMisses),
                         [](const testing::TestParamInfo<MissCase>& p) { return p.param.name; });

// The instantiated tests above run as Table/PeerBytesInMessages, so this plain TEST is a suite of
// its own and needs no parameter.
TEST(PeerBytesInMessages, AreEscapedInASuiteStepLine)
{
    vaultcheck::SetProcessLanguage(vaultcheck::Language::English);
    vaultcheck::StepResult step;
    step.name = "diagnostics";
    step.verdict = vaultcheck::StepVerdict::Failed;
    step.failure = vaultcheck::StepFailure::Expectation;
    step.sent = true;
    // The two characters after ND are the same ESC ] that the miss holds as the code received, so
    // the brackets and the message of the line agree. No time is set on the step, hence the 0.000
    // ms.
    step.exchange.replyText = "ND\x1b]0;x\x07";
    step.miss = vaultcheck::ExpectationMiss{Unmet::ErrorCode, "00", "\x1b]", {}};
    EXPECT_EQ(vaultcheck::cli::StepLine(step, vaultcheck::CommandType::Racal, nullptr),
              "FAIL  diagnostics  0.000 ms  [\\x1b]]  expected error code 00, got \\x1b]\n");
}

} // namespace
