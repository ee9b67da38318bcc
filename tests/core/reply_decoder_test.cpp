// RACAL replies decoded against the shipped commands file, and commands
// files that cannot be used.
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <variant>

#include "command_table.h"
#include "decoded_reply_messages.h"
#include "reply_decoder.h"
#include "scoped_language.h"

namespace {

using vaultcheck::CommandTable;
using vaultcheck::DecodedReply;
using Fields = std::vector<std::pair<std::string, std::string>>;

// A shipped file that does not load throws here, failing every test.
const CommandTable& shipped()
{
    // The function-local static is initialised on the first call and the same table serves the
    // later ones. An initialisation that throws leaves it uninitialised, so the next caller tries
    // again and fails in its turn.
    static const CommandTable table = std::get<CommandTable>(CommandTable::Load(COMMANDS_JSON));
    return table;
}

// A row pairs one raw reply with what the decoder must make of it. Rows are written by position,
// so a new member belongs at the end with a default, as the last three have; rows for complete
// replies then stop after hint.
struct DecodeCase {
    const char* name;
    std::string request;
    std::string message; // after the length prefix: header, body (no trailer)
    // The header length the decoder is told, which need not be what the message really has:
    // HeaderOffByFour passes 8 for a message whose header is HDR1, so the response code is read as
    // 7B and the error code as 4D.
    int h;
    std::string responseCode;
    bool answers;
    std::string errorCode;
    std::string meaning; // English; empty for an unknown code
    Fields fields;
    // A header length at which the reply would answer the command, looked for when it does not at
    // the length set. HDR1ZZ15 holds no ND anywhere, so that row expects no hint although the
    // answer is wrong.
    std::optional<int> hint;
    // How far the reply falls short: characters, fields after its end, and
    // the field it ends inside.
    std::size_t shortBy = 0;
    // Fields of which not one character arrived. A field that began but did not end goes into cut
    // instead, and still appears in fields with what there is of it, such as ABC for the LMK check
    // value.
    std::vector<std::string> missing = {};
    std::optional<std::string> cut = std::nullopt;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RacalDecoding : public testing::TestWithParam<DecodeCase> { };

TEST_P(RacalDecoding, ReadsTheReply)
{
    const DecodeCase& c = GetParam();
    const DecodedReply reply = vaultcheck::DecodeRacalReply(shipped(), c.request, c.message, c.h);
    EXPECT_EQ(reply.header, c.message.substr(0, std::min<std::size_t>(c.message.size(), c.h)));
    EXPECT_EQ(reply.responseCode, c.responseCode);
    EXPECT_EQ(reply.answersCommand, c.answers);
    EXPECT_EQ(reply.errorCode, c.errorCode);
    // An error code the table does not list leaves errorMeaning null, as ZZ does, so the pointer
    // is tested before its English text is read.
    EXPECT_EQ(reply.errorMeaning != nullptr ? reply.errorMeaning->en : "", c.meaning);
    EXPECT_EQ(reply.fields, c.fields);
    EXPECT_EQ(reply.headerLengthHint, c.hint);
    // Counted up to the least length the layout allows. HDR1N has one of the four code characters,
    // so 3 are short; HD lacks 2 of its header and 4 of codes, so 6; ABC leaves 13 of the 16 check
    // value characters and the 9 of the firmware number, so 22. A field that takes the rest needs
    // at least 1.
    EXPECT_EQ(reply.shortBy, c.shortBy);
    // An error reply such as CB15 counts as complete although the fields of a CB reply are not
    // there.
    EXPECT_EQ(reply.complete(), c.shortBy == 0);
    EXPECT_EQ(reply.missing, c.missing);
    EXPECT_EQ(reply.cut ? std::optional(reply.cut->name) : std::nullopt, c.cut);
}

// clang-format off
const DecodeCase kDecodeCases[] = {
    {"Diagnostics", "NC", "HDR1ND007B4D1C9E2F6A80350007-0001", 4, "ND", true, "00", "No error",
     {{"LMK check value", "7B4D1C9E2F6A8035"}, {"Firmware number", "0007-0001"}}, std::nullopt},
    {"Status", "NO00", "HDR1NP00" "4" "1" "64" "1234-5678", 4, "NP", true, "00", "No error",
     {{"Status data", "41641234-5678"}}, std::nullopt},
    {"KeyCheckValue", "BU02U...", "HDR1BV00" "A1B2C3", 4, "BV", true, "00", "No error",
     {{"Key check value", "A1B2C3"}}, std::nullopt},
    {"PinTranslation", "CA...", "HDR1CB00" "04" "0123456789ABCDEF" "01", 4, "CB", true, "00", "No error",
     {{"PIN length", "04"}, {"Destination PIN block", "0123456789ABCDEF"}, {"Destination PIN block format", "01"}},
     std::nullopt},
    {"PinVerificationFailed", "DC...", "HDR1DD01", 4, "DD", true, "01",
     "Verification failed, or a key parity warning", {}, std::nullopt},
    {"CvvGeneration", "CW...", "HDR1CX00" "123", 4, "CX", true, "00", "No error", {{"CVV", "123"}}, std::nullopt},
    {"CvvVerification", "CY...", "HDR1CZ00", 4, "CZ", true, "00", "No error", {}, std::nullopt},
    {"MacGeneration", "M6...", "HDR1M700" "0008" "1A2B3C4D", 4, "M7", true, "00", "No error",
     {{"MAC length", "0008"}, {"MAC", "1A2B3C4D"}}, std::nullopt},
    {"MacVerification", "M8...", "HDR1M900", 4, "M9", true, "00", "No error", {}, std::nullopt},
    {"DataEncryption", "M0...", "HDR1M100" "0010" "CIPHERTEXT", 4, "M1", true, "00", "No error",
     {{"data", "0010CIPHERTEXT"}}, std::nullopt},
    {"DataDecryption", "M2...", "HDR1M300" "PLAIN", 4, "M3", true, "00", "No error", {{"data", "PLAIN"}}, std::nullopt},
    {"UnknownCommandAnswersByRule", "Q4XY", "HDR1Q500XY", 4, "Q5", true, "00", "No error", {{"data", "XY"}},
     std::nullopt},
    {"ErrorReplyHasNoFields", "CA...", "HDR1CB15", 4, "CB", true, "15",
     "Input data not valid (wrong format, characters or length)", {}, std::nullopt},
    {"UnknownErrorCode", "NC", "HDR1NDZZ", 4, "ND", true, "ZZ", "", {}, std::nullopt},
    {"TooShortForAResponseCode", "NC", "HDR1N", 4, "", false, "", "", {}, std::nullopt, 3},
    {"TooShortForAnErrorCode", "NC", "HDR1ND0", 4, "ND", true, "", "", {}, std::nullopt, 1},
    {"ShorterThanItsHeader", "NC", "HD", 4, "", false, "", "", {}, std::nullopt, 6},
    // The stand-in's diagnostics reply cut short: inside the first field,
    // and between the two.
    {"EndsInsideAField", "NC", "HDR1ND00ABC", 4, "ND", true, "00", "No error",
     {{"LMK check value", "ABC"}}, std::nullopt, 13 + 9, {"Firmware number"}, "LMK check value"},
    {"EndsBetweenFields", "NC", "HDR1ND007B4D1C9E2F6A8035", 4, "ND", true, "00", "No error",
     {{"LMK check value", "7B4D1C9E2F6A8035"}}, std::nullopt, 9, {"Firmware number"}},
    {"EndsBeforeAFieldOfTheRest", "BU02U...", "HDR1BV00", 4, "BV", true, "00", "No error", {}, std::nullopt, 1,
     {"Key check value"}},
    {"DoesNotAnswerTheCommand", "NC", "HDR1ZZ15", 4, "ZZ", false, "15",
     "Input data not valid (wrong format, characters or length)", {}, std::nullopt},
    // The HSM's header is 4 characters; the tool is set to 8.
    {"HeaderOffByFour", "NC", "HDR1ND007B4D1C9E2F6A80350007-0001", 8, "7B", false, "4D", "",
     {{"data", "1C9E2F6A80350007-0001"}}, 4},
    {"HeaderLongerThanSet", "NC", "HEADER01ND00", 4, "ER", false, "01",
     "Verification failed, or a key parity warning", {{"data", "ND00"}}, 8},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, RacalDecoding, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& p) { return p.param.name; });

TEST(RacalDecoding, TheSmallestFittingHeaderIsNamed)
{
    // "ND" at offset 2 and again at offset 6: 2 is the hint.
    const auto reply = vaultcheck::DecodeRacalReply(shipped(), "NC", "XXNDYYND00", 8);
    // With 8 set, the code is read from offset 8 as 00, which does not answer NC, so a hint is
    // looked for. At 2 the error code would be YY, and that length is still chosen over 6, where
    // ND00 would read as a plain success.
    EXPECT_EQ(reply.headerLengthHint, 2);
}

TEST(RacalDecoding, DescribedInTheOperatorsLanguage)
{
    const auto reply = vaultcheck::DecodeRacalReply(shipped(), "CA", "HDR1CB15", 4);
    const auto zh = vaultcheck::DescribeDecodedReply(reply, "CA", 4, vaultcheck::Language::Chinese);
    const auto en = vaultcheck::DescribeDecodedReply(reply, "CA", 4, vaultcheck::Language::English);
    // Three lines stand before the fields, the error code being the third, and an error reply has
    // nothing after them. The indexes used in the next test rest on the same order.
    ASSERT_EQ(zh.size(), 3u);
    EXPECT_EQ(zh[2].second, "15  输入数据无效（格式、字符或长度不对）");
    EXPECT_EQ(en[2].second, "15  Input data not valid (wrong format, characters or length)");
    // HDR1ND00 is 8 characters long, so a header of 8 leaves nothing to read a code from. ND at
    // offset 4 still gives the hint, which is the last line of the description.
    const auto off = vaultcheck::DecodeRacalReply(shipped(), "NC", "HDR1ND00", 8);
    EXPECT_EQ(vaultcheck::DescribeDecodedReply(off, "NC", 8, vaultcheck::Language::English).back().second,
              "the reply fits a header of 4 characters; it is set to 8");
}

TEST(RacalDecoding, AShortReplySaysSoAndMarksTheCutField)
{
    using Line = std::pair<std::string, std::string>;
    const auto reply = vaultcheck::DecodeRacalReply(shipped(), "NC", "ND00ABC", 0);
    const auto en = vaultcheck::DescribeDecodedReply(reply, "NC", 0, vaultcheck::Language::English);
    // Three leading lines, the cut field and the length line make 5. Firmware number did not
    // arrive at all, so it has no line of its own and is named only in the last one.
    ASSERT_EQ(en.size(), 5u);
    EXPECT_EQ(en[3], Line("LMK check value", "ABC  (cut: 3 of 16 characters)"));
    EXPECT_EQ(
        en[4],
        Line("reply length", "short of its layout by 22 characters; missing: Firmware number; cut: LMK check value"));
    const auto zh = vaultcheck::DescribeDecodedReply(reply, "NC", 0, vaultcheck::Language::Chinese);
    EXPECT_EQ(zh[4].second, "比格式要求少22个字符；缺少：Firmware number；不完整：LMK check value");
    const auto noCode = vaultcheck::DecodeRacalReply(shipped(), "NC", "ND0", 0);
    const auto noCodeEn = vaultcheck::DescribeDecodedReply(noCode, "NC", 0, vaultcheck::Language::English);
    ASSERT_EQ(noCodeEn.size(), 4u);
    // ND0 has one of the two error code characters. Half a code is not shown; this sentence takes
    // the place where the code would stand.
    EXPECT_EQ(noCodeEn[2].second, "the reply ends before its error code");
    EXPECT_EQ(noCodeEn[3].second, "short of its layout by 1 characters");
}

TEST(RacalDecoding, AHeaderThatDoesNotPrintIsShownAsHex)
{
    // Each row is one call of ShownHeader. A single byte that does not print turns the whole
    // header to hex, not just that byte: H, D, 7F and 1 become 48447F31. The literal for it is in
    // two pieces because \x takes as many hex digits as follow and would otherwise swallow the 1.
    const struct {
        const char* name;
        std::string header;
        vaultcheck::Language language;
        std::string shown;
    } cases[] = {
        {"ZeroBytes", std::string(8, '\0'), vaultcheck::Language::English, "0000000000000000 (hex)"},
        {"ZeroBytesInChinese", std::string(8, '\0'), vaultcheck::Language::Chinese, "0000000000000000（十六进制）"},
        {"Printable", "HDR1", vaultcheck::Language::English, "HDR1"},
        {"OneByteThatDoesNotPrint",
         "HD\x7F"
         "1",
         vaultcheck::Language::English, "48447F31 (hex)"},
        {"Empty", "", vaultcheck::Language::English, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vaultcheck::ShownHeader(c.header, c.language), c.shown) << c.name;
    }
}

// A commands file text that must be refused, with a part of the message expected in each language.
// Commands, fields and errors are counted from 1, like lines and columns.
struct BadFileCase {
    const char* name;
    std::string text;
    std::string message; // in English
    std::string zh;      // the same place and rule in Chinese
};

void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class MalformedCommandsFile : public testing::TestWithParam<BadFileCase> { };

TEST_P(MalformedCommandsFile, IsAClearError)
{
    const auto parsed = CommandTable::Parse(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::TableError>(parsed));
    EXPECT_NE(std::get<vaultcheck::TableError>(parsed).message.find(GetParam().message), std::string::npos)
        << std::get<vaultcheck::TableError>(parsed).message;
    // Puts the process in Chinese for the rest of the test. It needs a name, as a temporary would
    // be gone before the next line, and its effect must not outlast the test because the next row
    // starts by expecting English.
    const vaultcheck::ScopedLanguage chinese(vaultcheck::Language::Chinese);
    // Parsed a second time because the message is put into words during Parse; the error from the
    // first call stays English.
    const auto said = CommandTable::Parse(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::TableError>(said));
    EXPECT_NE(std::get<vaultcheck::TableError>(said).message.find(GetParam().zh), std::string::npos)
        << std::get<vaultcheck::TableError>(said).message;
}

// clang-format off
const BadFileCase kBadFiles[] = {
    {"SyntaxErrorNamesItsLine", "{\n  \"commands\": [\n    {\"code\": \"NC\",,}\n  ]\n}", "syntax error on line 3, column 19: unexpected ','; expected string literal", "第 3 行第 19 列有语法错误：unexpected ','"},
    {"EmptyFile", "", "syntax error on line 1, column 1: unexpected end of input", "第 1 行第 1 列有语法错误"},
    {"NotAnObject", "[1, 2]", "\"commands\" must be a list", "“commands”必须是列表"},
    {"MissingCode", R"({"commands": [{"name": "x", "response": "ND"}], "errors": []})", "command 1: \"code\" must be two characters", "第 1 条命令：“code”必须是两个字符"},
    {"WrongFieldLength", R"({"commands": [{"code": "NC", "name": "x", "response": "ND", "fields": [{"name": "KCV", "length": "sixteen"}]}], "errors": []})",
     "command 1 (NC), field 1 (KCV): \"length\" must be a positive number or \"rest\"",
     "第 1 条命令（NC），第 1 个字段（KCV）：“length”必须是正数或“rest”"},
    {"FieldWithoutName", R"({"commands": [{"code": "NC", "name": "x", "response": "ND", "fields": [{"length": 16}]}], "errors": []})",
     "command 1 (NC), field 1: \"name\" must be a text", "第 1 条命令（NC），第 1 个字段：“name”必须是文本"},
    {"ErrorWithoutMeaning", R"({"commands": [], "errors": [{"code": "15", "en": "bad"}]})", "error 1 (15)", "第 1 个错误码（15）"},
    {"NoErrorsList", R"({"commands": []})", "\"errors\" must be a list", "“errors”必须是列表"},
    {"NumberTooLargeNamesItsLine", "{\n \"commands\": [\n  {\"code\": \"NC\", \"name\": \"x\", \"response\": \"ND\", \"fields\": [{\"name\": \"a\", \"length\": 1e400}]}\n ],\n \"errors\": []\n}",
     "unusable value on line 3: number overflow parsing '1e400'", "无法使用的值（第 3 行）"},
    {"NumberTooLargeAfterTheSameTextInAString", "{\"note\": \"1e400\",\n\"commands\": [],\n\n\"x\": 1e400}",
     "unusable value on line 4", "无法使用的值（第 4 行）"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, MalformedCommandsFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFileCase>& p) { return p.param.name; });

// Only a regular file of a commands file's size is read: a device or a
// pipe could be endless.
TEST(CommandsFile, WhatIsNotAFileOfItsSizeIsRefusedUnread)
{
    const std::string big = testing::TempDir() + "big-commands.json";
    {
        // The inner scope closes the stream, which writes out its buffer, before Load looks at the
        // file.
        std::ofstream out(big, std::ios::binary);
        // One byte past the bound. Spaces alone would be a syntax error if they were parsed, so
        // the size message expected below shows that the size is checked first.
        out << std::string(vaultcheck::kMaxCommandsFileBytes + 1, ' ');
    }
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {"/dev/zero", "/dev/zero: not a regular file"},
        {testing::TempDir(), testing::TempDir() + ": not a regular file"},
        {big, big + ": larger than 4 MiB"},
    };
    for (const auto& c : cases) {
        const auto loaded = CommandTable::Load(c.path);
        ASSERT_TRUE(std::holds_alternative<vaultcheck::TableError>(loaded)) << c.path;
        EXPECT_EQ(std::get<vaultcheck::TableError>(loaded).message, c.message);
    }
    std::remove(big.c_str());
}

TEST(CommandsFile, AMissingFileIsNamedWithTheSystemsReason)
{
    const auto loaded = CommandTable::Load("/nonexistent/commands.json");
    ASSERT_TRUE(std::holds_alternative<vaultcheck::TableError>(loaded));
    // The whole message is compared, with the system's own text for a missing file at its end,
    // which sets it apart from a path that exists but cannot be used.
    EXPECT_EQ(std::get<vaultcheck::TableError>(loaded).message,
              "cannot read /nonexistent/commands.json (No such file or directory)");
}

} // namespace
