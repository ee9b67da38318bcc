/*
 * Tests how a reply is judged against what the operator expects of it, and how the patterns and
 * limits used for that are read. Most tests run a table of cases, one row to a rule or boundary.
 * An expectation is built up in an Expectations object, its patterns going through CompilePattern
 * first, and CheckReply then gives either nothing or the one expectation that was missed. The
 * other tests cover the pattern helpers, the refusal wording and the limit on unexpected replies.
 * The message language is shared by the whole process, so the tests that change it put it back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "exchange/expectation_options.h"
#include "expectations.h"
#include "language.h"

namespace {

using vaultcheck::CommandType;
using vaultcheck::Expectations;
using vaultcheck::Unmet;

// One reply and the expectations put to it. An empty list or optional leaves that expectation
// unset, so a row normally sets just the one it is about. The got text is compared only when unmet
// is given, which is why rows that pass leave it empty.
struct CheckCase {
    const char* name;
    CommandType type;
    std::vector<std::string> errors;
    std::optional<std::string> response;
    std::optional<std::string> reply;
    std::optional<int> maxMs;
    const char* replyText;
    int latencyMs;
    std::optional<Unmet> unmet; // none: every expectation met
    const char* got;
};

class CheckReplyTable : public testing::TestWithParam<CheckCase> { };

TEST_P(CheckReplyTable, SaysWhichExpectationTheReplyMissed)
{
    const CheckCase& c = GetParam();
    Expectations expect;
    expect.errorCodes = c.errors;
    expect.responseCode = c.response;
    // The ASSERT matters: a pattern that failed to compile would leave expect.reply empty, which
    // reads as no expectation, and the row could pass without testing anything.
    if (c.reply) {
        expect.reply = vaultcheck::CompilePattern(*c.reply);
        ASSERT_TRUE(expect.reply);
    }
    if (c.maxMs) {
        expect.maxLatency = std::chrono::milliseconds(*c.maxMs);
    }
    const auto miss = vaultcheck::CheckReply(expect, c.type, c.replyText, nullptr, std::chrono::milliseconds(c.latencyMs));
    // Stops the test when one side has a miss and the other has none, so that *c.unmet below is
    // never read from an empty optional.
    ASSERT_EQ(miss.has_value(), c.unmet.has_value());
    if (miss) {
        EXPECT_EQ(miss->unmet, *c.unmet);
        EXPECT_EQ(miss->got, c.got);
    }
}

// For Racal the first two characters are the response code and the next two the error code: "ND15"
// gives "ND" and "15". A reply with no room for the code, such as "N", misses with an empty got,
// and so does Trx48, even though its hex 4E443030 spells ND00. Reply patterns are searched for
// anywhere unless anchored, and for Cpcc they run over the hex text. ErrorCheckedBeforeReply fails
// both expectations and must report the error code. The latency limit is inclusive: 500 ms passes
// and 501 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckReplyTable,
    testing::Values(
        CheckCase{"ErrorCodeMet", CommandType::Racal, {"00"}, {}, {}, {}, "ND00ABC", 1, {}, ""},
        CheckCase{"ErrorCodeMissed", CommandType::Racal, {"00"}, {}, {}, {}, "ND15", 1, Unmet::ErrorCode, "15"},
        CheckCase{"OneOfAList", CommandType::Racal, {"00", "15"}, {}, {}, {}, "ND15", 1, {}, ""},
        CheckCase{"ReplyTooShortForACode", CommandType::Racal, {"00"}, {}, {}, {}, "N", 1, Unmet::ErrorCode, ""},
        CheckCase{"Trx48HasNoErrorCode", CommandType::Trx48, {"00"}, {}, {}, {}, "4E443030", 1, Unmet::ErrorCode, ""},
        CheckCase{"ResponseMet", CommandType::Racal, {}, "ND", {}, {}, "ND00", 1, {}, ""},
        CheckCase{"ResponseMissed", CommandType::Racal, {}, "ND", {}, {}, "NP00", 1, Unmet::ResponseCode, "NP"},
        CheckCase{"ReplySearched", CommandType::Racal, {}, {}, "00.B4D", {}, "ND007B4D", 1, {}, ""},
        CheckCase{"ReplyAnchoredMissed", CommandType::Racal, {}, {}, "^ND00$", {}, "ND007B", 1, Unmet::Reply, "ND007B"},
        CheckCase{"HexReply", CommandType::Cpcc, {}, {}, "^0A0B", {}, "0A0B0C", 1, {}, ""},
        CheckCase{"ErrorCheckedBeforeReply", CommandType::Racal, {"00"}, {}, "^XX", {}, "ND15", 1, Unmet::ErrorCode,
                  "15"},
        CheckCase{"LatencyWithin", CommandType::Racal, {}, {}, {}, 500, "ND00", 500, {}, ""},
        CheckCase{"LatencyOver", CommandType::Racal, {}, {}, {}, 500, "ND00", 501, Unmet::Latency, "501"}),
    [](const testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.name); });

TEST(DecodedFields, AreMatchedByNameAndAMissingOneIsSaidSo)
{
    // The one decoded object is changed between the three calls: first a value that begins with
    // 7B, then one that does not, then no fields at all. A wrong value and an absent field must
    // come back as different kinds, Field and MissingField.
    Expectations expect;
    expect.fields.emplace_back("LMK check value", *vaultcheck::CompilePattern("^7B"));
    vaultcheck::DecodedReply decoded;
    decoded.fields = {{"LMK check value", "7B4D1C9E2F6A8035"}};
    EXPECT_FALSE(vaultcheck::CheckReply(expect, CommandType::Racal, "ND00", &decoded, {}));
    decoded.fields = {{"LMK check value", "0000000000000000"}};
    const auto wrong = vaultcheck::CheckReply(expect, CommandType::Racal, "ND00", &decoded, {});
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->unmet, Unmet::Field);
    decoded.fields.clear();
    const auto missing = vaultcheck::CheckReply(expect, CommandType::Racal, "ND00", &decoded, {});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->unmet, Unmet::MissingField);
    EXPECT_EQ(missing->field, "LMK check value");
}

// A volatile field is held to its kind and length, by the layout, whether
// a fields expectation names it (its pattern then set aside) or not; the
// other fields keep their patterns.
struct VolatileCase {
    const char* name;
    const char* key;   // the reply's Key under LMK
    const char* check; // its Key check value
    std::optional<Unmet> unmet;
    // Name of the field the miss must give; empty, and not compared, where no miss is expected.
    const char* field;
};

// GoogleTest finds this by overload lookup and prints the case name when a row fails, in place of
// the struct's raw bytes.
void PrintTo(const VolatileCase& c, std::ostream* out)
{
    *out << c.name;
}

class VolatileFieldTable : public testing::TestWithParam<VolatileCase> { };

TEST_P(VolatileFieldTable, IsCheckedForItsKindAndLengthOnly)
{
    const VolatileCase& c = GetParam();
    vaultcheck::TableField key;
    key.name = "Key under LMK";
    key.kind = vaultcheck::FieldKind::Key;
    // With ByTag the key's leading letter settles its length. The rows below accept U followed by
    // 32 hex digits and T followed by 48.
    key.extent = vaultcheck::Extent::ByTag;
    vaultcheck::TableField pin;
    pin.name = "PIN";
    pin.kind = vaultcheck::FieldKind::Digits;
    pin.extent = vaultcheck::Extent::Rest;
    // Any run of 4 to 6 digits is acceptable, so "1234" and "123456" pass and "1234567" does not.
    pin.min = 4;
    pin.max = 6;
    const std::vector<vaultcheck::TableField> layout{key, pin};
    // Written in lower case on purpose: these names must still pick out "Key under LMK" and "PIN"
    // in the layout and in the reply.
    const std::vector<std::string> names{"key under lmk", "pin"};
    Expectations expect;
    // This pattern accepts one key only. FreshKey and AnotherKeyForm can pass the first check only
    // because the pattern is set aside for a volatile field.
    expect.fields.emplace_back("Key under LMK", *vaultcheck::CompilePattern("^U0123456789ABCDEF0123456789ABCDEF$"));
    vaultcheck::DecodedReply decoded;
    // c.check is the value of the PIN field, so the Fill rows are the ones that test the digits
    // rule.
    decoded.fields = {{"Key under LMK", c.key}, {"PIN", c.check}};
    const auto miss =
        vaultcheck::CheckReply(expect, CommandType::Racal, "A100", &decoded, {}, {}, {&names, &layout});
    ASSERT_EQ(miss.has_value(), c.unmet.has_value()) << (miss ? miss->field + ": " + miss->got : "");
    if (miss) {
        EXPECT_EQ(miss->unmet, *c.unmet);
        EXPECT_EQ(miss->field, c.field);
    }
    // Not volatile, the recorded pattern is the check again.
    const auto exact = vaultcheck::CheckReply(expect, CommandType::Racal, "A100", &decoded, {});
    // Without the volatile names and the layout, a miss is expected exactly when the key differs
    // from the one in the pattern. No expectation names PIN, so FillTooLong and FillNotDigits,
    // which missed above, pass here.
    EXPECT_EQ(exact.has_value(), std::string(c.key) != "U0123456789ABCDEF0123456789ABCDEF");
}

// Each failing row breaks one rule. KeyCutShort has 16 hex digits after U where 32 are needed;
// KeyNotHex has the right length but ends in G; FillTooLong has seven digits; FillNotDigits has an
// allowed length but contains an A.
INSTANTIATE_TEST_SUITE_P(
    Table, VolatileFieldTable,
    testing::Values(VolatileCase{"SameKey", "U0123456789ABCDEF0123456789ABCDEF", "1234", std::nullopt, ""},
                    VolatileCase{"FreshKey", "UFEDCBA9876543210FEDCBA9876543210", "123456", std::nullopt, ""},
                    VolatileCase{"AnotherKeyForm", "T0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF", "1234",
                                 std::nullopt, ""},
                    VolatileCase{"KeyCutShort", "U0123456789ABCDEF", "1234", Unmet::FieldKind, "Key under LMK"},
                    VolatileCase{"KeyNotHex", "U0123456789ABCDEF0123456789ABCDEG", "1234", Unmet::FieldKind,
                                 "Key under LMK"},
                    VolatileCase{"FillTooLong", "U0123456789ABCDEF0123456789ABCDEF", "1234567", Unmet::FieldKind,
                                 "PIN"},
                    VolatileCase{"FillNotDigits", "U0123456789ABCDEF0123456789ABCDEF", "12A4", Unmet::FieldKind, "PIN"}),
    [](const testing::TestParamInfo<VolatileCase>& param) { return std::string(param.param.name); });

class AnchoredPatternTable : public testing::TestWithParam<std::string> { };

// Uses regex_search, which would find the text anywhere, so rejecting an extra X at either end
// shows that the pattern itself is anchored at both ends.
TEST_P(AnchoredPatternTable, MatchesExactlyItsTextAndNothingLongerOrShorter)
{
    const std::string& text = GetParam();
    const auto pattern = vaultcheck::CompilePattern(vaultcheck::AnchoredPattern(text));
    ASSERT_TRUE(pattern) << vaultcheck::AnchoredPattern(text);
    EXPECT_TRUE(std::regex_search(text, pattern->compiled));
    EXPECT_FALSE(std::regex_search(text + "X", pattern->compiled));
    EXPECT_FALSE(std::regex_search("X" + text, pattern->compiled));
    // substr(1) on an empty string throws std::out_of_range, so the shortened text is tried only
    // when there is a character to drop.
    if (!text.empty()) {
        EXPECT_FALSE(std::regex_search(text.substr(1), pattern->compiled));
    }
}

// The second text is full of regex metacharacters, which must match as themselves. The third is
// built with its length, 5, because a plain literal would end at the embedded zero byte. The empty
// text must give a pattern that matches nothing but an empty string.
INSTANTIATE_TEST_SUITE_P(Texts, AnchoredPatternTable,
                         testing::Values("ND007B4D1C9E2F6A80350007-0001", "a.b*c+d?e(f)g[h]i{j}k|l^m$n\\o",
                                         std::string("x\0y\x1b\xff", 5), ""));

struct PatternCase {
    const char* source;
    bool compiles;
};

class Patterns : public testing::TestWithParam<PatternCase> { };

TEST_P(Patterns, CompileUnlessBrokenOrTooLargeToBuild)
{
    std::string why;
    EXPECT_EQ(vaultcheck::CompilePattern(GetParam().source, &why).has_value(), GetParam().compiles) << why;
}

// Nested counts multiply: (a{300}){300} asks for 90,000 copies and compiles, while (a{1000}){1000}
// asks for a million and is refused. The 20-digit counts do not fit in 64 bits and must lead to a
// refusal, not an exception or a wrapped number. In "[{]{2}" the first brace is a literal inside
// brackets, so only the second opens a count.
INSTANTIATE_TEST_SUITE_P(Sources, Patterns,
                         testing::Values(PatternCase{"^ND00(.{16})", true}, PatternCase{"a{2,5}b{3}", true},
                                         PatternCase{"([", false}, PatternCase{"a{100001}", false},
                                         PatternCase{"(a{1000}){1000}", false}, PatternCase{"(a{300}){300}", true},
                                         PatternCase{"x{99999999999999999999}", false},
                                         // Numbers the matcher reads before it sees the pattern is broken.
                                         PatternCase{"x{33333333333333333333", false},
                                         PatternCase{"x{1,99999999999999999999}", false},
                                         PatternCase{"(a)\\99999999999999999999", false},
                                         PatternCase{"(a)\\1", false}, PatternCase{"[{]{2}", true}));

struct RefusalCase {
    const char* name;
    const char* source;
    vaultcheck::Language language;
    const char* why;
};

class PatternRefusals : public testing::TestWithParam<RefusalCase> {
protected:
    // The language belongs to the process, so a Chinese row would otherwise change the wording
    // seen by whichever test runs next.
    void TearDown() override { vaultcheck::SetProcessLanguage(vaultcheck::Language::English); }
};

// A broken pattern is refused in the operator's words, whatever the
// matcher's own message would say.
TEST_P(PatternRefusals, SayWhatIsWrongInTheProcesssLanguage)
{
    // Has to come before CompilePattern, which writes the reason into why during the call.
    vaultcheck::SetProcessLanguage(GetParam().language);
    std::string why;
    ASSERT_FALSE(vaultcheck::CompilePattern(GetParam().source, &why).has_value());
    EXPECT_EQ(why, GetParam().why);
}

using vaultcheck::Language;
// The matcher reports a repeat with nothing before it as it does a stray
// parenthesis, so one wording names both.
constexpr const char* kParenOrRepeat = "unmatched ( or ), or a repeat (* + ? {) with nothing before it to repeat";
// The wording is compared in full, so rewording a message means changing its row here. In "a|+"
// the + comes straight after the |, which leaves it nothing to repeat. In "a{2,1}" the lower count
// is above the upper one.
INSTANTIATE_TEST_SUITE_P(
    Sources, PatternRefusals,
    testing::Values(RefusalCase{"UnmatchedParen", "a)", Language::English, kParenOrRepeat},
                    RefusalCase{"NothingToRepeat", "*", Language::English, kParenOrRepeat},
                    RefusalCase{"NothingToRepeatZh", "a|+", Language::Chinese,
                                "圆括号不成对，或重复符（* + ? {）前面没有可重复的内容"},
                    RefusalCase{"UnmatchedBracket", "[a", Language::English, "unmatched [ or ]"},
                    RefusalCase{"UnmatchedBrace", "a{2", Language::English, "unmatched { or }"},
                    RefusalCase{"CountsBackwards", "a{2,1}", Language::English, "an invalid count in { }"},
                    RefusalCase{"RangeBackwardsZh", "[z-a]", Language::Chinese, "字符范围无效"},
                    RefusalCase{"TrailingBackslash", "\\", Language::English,
                                "an invalid escape, or a backslash at the end"},
                    RefusalCase{"BackReference", "(a)\\1", Language::English,
                                "back references (such as \\1) are not supported"},
                    RefusalCase{"UnknownClass", "[[:nope:]]", Language::English,
                                "an invalid name in [[: :]] or [[. .]]"},
                    RefusalCase{"CountTooLargeZh", "a{100001}", Language::Chinese, "太长，或者计数或引用太大"}),
    [](const testing::TestParamInfo<RefusalCase>& c) { return std::string(c.param.name); });

// A reply is outside input: a pattern the operator wrote in good faith
// must not let one crash the tool or hold it for ever. Backtracking
// recursed once per character of a long reply until the stack ran out,
// and took exponential time on (.*)*X.
TEST(ReplyPatterns, ALongOrHostileReplyIsMatchedWithoutRecursionOrBacktracking)
{
    // The first two rows are long replies that match, to test depth. The last two cannot match,
    // which is the costly case for backtracking: 64 letters a can be divided among the repeats of
    // (a+)+ in 2^63 ways, and all would be tried before giving up.
    const struct {
        const char* pattern;
        std::string reply;
        bool matches;
    } cases[] = {
        {"^(a|b)*$", std::string(200000, 'a'), true},
        {"^ND00(.|\n)*", "ND00" + std::string(200000, 'x'), true},
        {"(.*)*X$", std::string(64, 'a'), false},
        {"^(a+)+$", std::string(64, 'a') + "!", false},
    };
    for (const auto& c : cases) {
        Expectations expect;
        expect.reply = vaultcheck::CompilePattern(c.pattern);
        ASSERT_TRUE(expect.reply) << c.pattern;
        // No time is measured here. A matcher that recursed or backtracked would show up as a
        // crash or as a test that does not finish.
        const auto miss = vaultcheck::CheckReply(expect, CommandType::Racal, c.reply, nullptr, {});
        EXPECT_EQ(!miss.has_value(), c.matches) << c.pattern;
    }
}

TEST(PatternWeight, IsTheLengthTimesTheCopiesOfCountedRepeats)
{
    // The length is that of the whole source, braces and digits included. "(a{10}){10}" has 11
    // characters and 10 x 10 copies, giving 1100; "a{2,5}" has 6 characters and 5 copies, giving
    // 30; "a{100001}" has 9 characters, and 9 x 100001 is 900009.
    const struct {
        const char* source;
        std::uint64_t weight;
    } cases[] = {
        {"^ND00$", 6},           // no counted repeat
        {"", 1},                 // still something compiled
        {"a{30000}", 240000},    // 8 characters, 30,000 copies
        {"a{2,5}", 30},          // the larger count
        {"(a{10}){10}", 1100},   // nested counts multiply
        {"a{1}b{0}", 8},         // a count of 0 or 1 copies nothing
        {"a{100001}", 900009},   // past the bound, counted as just past it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vaultcheck::PatternWeight(c.source), c.weight) << c.source;
    }
}

// A refused pattern is quoted in its message: 80 bytes at most and an
// ellipsis, never half of a character.
TEST(PatternQuoted, KeepsAShortPatternAndCutsALongOneAtACharacter)
{
    const std::string eighty(80, 'a');
    const std::string han = "\xe4\xb8\xad"; // one character, three bytes
    // The ellipsis, three bytes in UTF-8, comes on top of the 80. With 79 letters before it, the
    // three-byte character would end at byte 82, so it is dropped whole and 79 bytes remain. With
    // 77 before it, it ends exactly at byte 80 and is kept, and only the x is lost.
    const struct {
        const char* name;
        std::string source;
        std::string quoted;
    } cases[] = {
        {"short", "^ND00", "^ND00"},
        {"exactly the most", eighty, eighty},
        {"one byte over", eighty + "b", eighty + "\xe2\x80\xa6"},
        {"a character across the cut", std::string(79, 'a') + han + "x", std::string(79, 'a') + "\xe2\x80\xa6"},
        {"a character ending at the cut", std::string(77, 'a') + han + "x", std::string(77, 'a') + han + "\xe2\x80\xa6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vaultcheck::PatternQuoted(c.source), c.quoted) << c.name;
    }
}

// A limit as typed, and whether it allows that many unexpected replies out of the total. Rows with
// valid false use only the text; their numbers are never read.
struct LimitCase {
    const char* text;
    bool valid;
    std::uint64_t unexpected;
    std::uint64_t replies;
    bool allows;
};

class UnexpectedLimitTable : public testing::TestWithParam<LimitCase> { };

TEST_P(UnexpectedLimitTable, ReadsACountOrAShare)
{
    const LimitCase& c = GetParam();
    const auto limit = vaultcheck::cli::UnexpectedLimitOf(c.text);
    ASSERT_EQ(limit.has_value(), c.valid) << c.text;
    if (limit) {
        EXPECT_EQ(limit->allows(c.unexpected, c.replies), c.allows) << c.text;
    }
}

// Limits are inclusive: "3" allows 3 and not 4, and "5%" of 100 replies allows 5 and not 6. A
// share is not rounded up, so "0.5%" of 100 is half a reply and one is already too many. Empty
// text, a negative count, a share above 100%, a space before the % and plain letters are all
// refused.
INSTANTIATE_TEST_SUITE_P(Limits, UnexpectedLimitTable,
                         testing::Values(LimitCase{"0", true, 1, 100, false}, LimitCase{"3", true, 3, 100, true},
                                         LimitCase{"3", true, 4, 100, false}, LimitCase{"5%", true, 5, 100, true},
                                         LimitCase{"5%", true, 6, 100, false}, LimitCase{"0.5%", true, 1, 100, false},
                                         LimitCase{"", false, 0, 0, false}, LimitCase{"-1", false, 0, 0, false},
                                         LimitCase{"101%", false, 0, 0, false}, LimitCase{"5 %", false, 0, 0, false},
                                         LimitCase{"x", false, 0, 0, false}));

} // namespace
