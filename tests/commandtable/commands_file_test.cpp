// Commands files whose request layouts cannot be used: each refusal names
// the line and column of the entry, the command, the field and the rule,
// in both languages; and the decoder reads the reply layouts the request
// side brought along (keys told by their tags, an optional field).
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <variant>

#include "command_table.h"
#include "reply_decoder.h"
#include "scoped_language.h"

namespace {

using vaultcheck::CommandTable;
using vaultcheck::TableError;

// One command with the given request layout, spread over lines so that a
// place in it is a line and column of its own.
std::string fileWith(const std::string& request)
{
    return "{\n\"version\": 1,\n\"commands\": [\n {\"code\": \"XX\", \"name\": \"x\", \"response\": \"XY\",\n  \"request\": [\n" +
        request + "\n  ]}\n],\n\"errors\": []\n}\n";
}

struct BadLayoutCase {
    const char* name;
    std::string text;
    std::string message; // in English, from its start
    std::string zh;      // the same place in Chinese
};

void PrintTo(const BadLayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const BadLayoutCase kBadLayouts[] = {
    {"KindNotKnown", fileWith(R"(   {"name": "a", "kind": "number", "length": 2})"),
     "line 6, column 26: command 1 (XX), request field 1: \"kind\" must be one of digits, hex, chars, key, delimiter, length",
     "第 6 行第 26 列：第 1 条命令（XX），请求第 1 个字段"},
    {"NoLength", fileWith(R"(   {"name": "a", "kind": "digits", "length": 0})"),
     "line 6, column 46: command 1 (XX), request field 1 (a): needs \"length\"", "第 6 行第 46 列"},
    {"DelimiterWithoutText", fileWith(R"(   {"kind": "delimiter"})"),
     "line 6, column 13: command 1 (XX), request field 1: a delimiter needs a \"text\"", "第 6 行第 13 列"},
    {"UntaggedLengthNotAKeys", fileWith(R"(   {"name": "k", "kind": "key", "untagged": 24})"),
     "line 6, column 45: command 1 (XX), request field 1 (k): \"untagged\" must be 16 or 32", "第 6 行第 45 列"},
    {"LengthCountingNothing", fileWith(R"(   {"name": "n", "kind": "length", "length": 4, "counts": "data"})"),
     "line 6, column 59: command 1 (XX), request field 1 (n): \"counts\" must name a later field", "第 6 行第 59 列"},
    {"CountedFieldWithoutALengthField", fileWith(R"(   {"name": "data", "kind": "chars"})"),
     "line 6, column 4: command 1 (XX), request field 1 (data): needs \"length\"", "第 6 行第 4 列"},
    {"ConditionOnALaterField", fileWith("   {\"name\": \"a\", \"kind\": \"digits\", \"length\": 1, \"when\": {\"field\": \"b\", \"values\": [\"1\"]}},\n"
                                        "   {\"name\": \"b\", \"kind\": \"digits\", \"length\": 1}"),
     "line 6, column 57: command 1 (XX), request field 1 (a): \"when\" must name an earlier field", "第 6 行第 57 列"},
    {"AllowedValueOfTheWrongLength", fileWith(R"(   {"name": "f", "kind": "digits", "length": 2, "values": ["01", "3"]})"),
     "line 6, column 66: command 1 (XX), request field 1 (f): the value \"3\" does not fit the field", "第 6 行第 66 列：第 1 条命令（XX），请求第 1 个字段（f）：值“3”不符合本字段"},
    {"DefaultOfTheWrongKind", fileWith(R"(   {"name": "f", "kind": "hex", "length": 2, "default": "0G"})"),
     "line 6, column 57: command 1 (XX), request field 1 (f): the value \"0G\" does not fit the field", "第 6 行第 57 列"},
    {"TwoFieldsOfOneName", fileWith("   {\"name\": \"PIN block\", \"kind\": \"hex\", \"length\": 16},\n   {\"name\": \"pin_block\", \"kind\": \"hex\", \"length\": 16}"),
     "line 7, column 13: command 1 (XX), request field 2 (pin_block): an earlier field has the same name", "第 7 行第 13 列"},
    {"RestFollowedByAKey", fileWith("   {\"name\": \"d\", \"kind\": \"chars\", \"length\": \"rest\"},\n   {\"name\": \"k\", \"kind\": \"key\"}"),
     "line 6, column 4: command 1 (XX), request field 1 (d): a value to the end may be followed by fixed-length fields only", "第 6 行第 4 列"},
    {"GroupWithoutFields", fileWith(R"(   {"group": ";"})"),
     "line 6, column 4: command 1 (XX), request field 1: a group needs \"group\"", "第 6 行第 4 列"},
    {"ErrorCodeOfThreeCharacters", fileWith(R"(   {"name": "f", "kind": "digits", "length": 2, "error": "123"})"),
     "line 6, column 58: command 1 (XX), request field 1 (f): \"error\" must be two characters", "第 6 行第 58 列"},
    {"RequestNotAList", "{\"commands\": [{\"code\": \"XX\", \"name\": \"x\", \"response\": \"XY\", \"request\": 5}], \"errors\": []}",
     "line 1, column 72: command 1 (XX): \"request\" must be a list", "第 1 行第 72 列"},
    {"VersionThisBuildDoesNotRead", "{\n  \"version\": 2,\n  \"commands\": [], \"errors\": []}",
     "line 2, column 14: \"version\" is 2; this program reads version 1", "第 2 行第 14 列：“version”为 2，本程序只读第 1 版"},
};
// clang-format on

class BadRequestLayout : public testing::TestWithParam<BadLayoutCase> { };

TEST_P(BadRequestLayout, NamesItsLineAndColumn)
{
    const auto parsed = CommandTable::Parse(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<TableError>(parsed));
    EXPECT_TRUE(std::get<TableError>(parsed).message.starts_with(GetParam().message)) << std::get<TableError>(parsed).message;
    const vaultcheck::ScopedLanguage chinese(vaultcheck::Language::Chinese);
    const auto said = CommandTable::Parse(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<TableError>(said));
    EXPECT_TRUE(std::get<TableError>(said).message.starts_with(GetParam().zh)) << std::get<TableError>(said).message;
}

INSTANTIATE_TEST_SUITE_P(Table, BadRequestLayout, testing::ValuesIn(kBadLayouts),
                         [](const testing::TestParamInfo<BadLayoutCase>& p) { return p.param.name; });

TEST(CommandsFile, ARefusalFromAFileNamesTheFileLineAndColumn)
{
    const std::string path = testing::TempDir() + "bad-request-commands.json";
    {
        std::ofstream out(path, std::ios::binary);
        out << fileWith(R"(   {"name": "a", "kind": "number", "length": 2})");
    }
    const auto loaded = CommandTable::Load(path);
    ASSERT_TRUE(std::holds_alternative<TableError>(loaded));
    EXPECT_TRUE(std::get<TableError>(loaded).message.starts_with(path + ": line 6, column 26: "))
        << std::get<TableError>(loaded).message;
    std::remove(path.c_str());
}

// The shipped layouts an operator may copy: a file without a version is
// read, and the shipped file loads.
TEST(CommandsFile, AFileWithoutAVersionIsOfTheFirst)
{
    EXPECT_TRUE(std::holds_alternative<CommandTable>(CommandTable::Parse(R"({"commands": [], "errors": []})")));
    EXPECT_TRUE(std::holds_alternative<CommandTable>(CommandTable::Load(COMMANDS_JSON)));
}

struct ReplyCase {
    const char* name;
    std::string request;
    std::string reply; // no header
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t shortBy = 0;
};

void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kZpk = "U29FDACEC7F536C99737825734769D930";
const std::string kZmkKey = "X584603A837758C70BD87EC4A998AF81C";

// clang-format off
const ReplyCase kReplies[] = {
    {"NcDiagnostics", "NC", "ND007D22274C5745C5A10007-0001", {{"LMK check value", "7D22274C5745C5A1"}, {"Firmware number", "0007-0001"}}},
    {"NoStatus", "NO00", "NP00ABCD", {{"Status data", "ABCD"}}},
    {"B2Echo", "B20005HELLO", "B300HELLO", {{"data", "HELLO"}}},
    {"BuCheckValue", "BU020", "BV002A55833796943A80", {{"Key check value", "2A55833796943A80"}}},
    {"KaCheckValue", "KA", "KB00123456", {{"Key check value", "123456"}}},
    {"A0KeyUnderLmk", "A00001U", "A100" + kZpk + "2A5583", {{"Key under LMK", kZpk}, {"Key check value", "2A5583"}}},
    {"A0KeyUnderLmkAndZmk", "A01001U", "A100" + kZpk + kZmkKey + "2A5583", {{"Key under LMK", kZpk}, {"Key under ZMK", kZmkKey}, {"Key check value", "2A5583"}}},
    {"A0SingleKeyUnderLmk", "A00002Z", "A10019F8A1683BBE938D62FDAD", {{"Key under LMK", "19F8A1683BBE938D"}, {"Key check value", "62FDAD"}}},
    {"A4FormedKey", "A4", "A500" + kZpk + "2A5583", {{"Key under LMK", kZpk}, {"Key check value", "2A5583"}}},
    {"GgZmk", "GG", "GH00" + kZmkKey + "01D040C395E9CE81", {{"ZMK under LMK", kZmkKey}, {"Key check value", "01D040C395E9CE81"}}},
    {"A6Imported", "A6", "A700" + kZpk + "2A5583", {{"Key under LMK", kZpk}, {"Key check value", "2A5583"}}},
    {"A8Exported", "A8", "A900" + kZmkKey + "2A5583", {{"Key under ZMK", kZmkKey}, {"Key check value", "2A5583"}}},
    {"FaZpkUnderLmk", "FA", "FB00" + kZpk + "2A55833796943A80", {{"ZPK under LMK", kZpk}, {"Key check value", "2A55833796943A80"}}},
    {"GcZpkUnderZmk", "GC", "GD00" + kZmkKey + "2A5583", {{"ZPK under ZMK", kZmkKey}, {"Key check value", "2A5583"}}},
    {"FcKeyUnderLmk", "FC", "FD00" + kZpk + "2A5583", {{"Key under LMK", kZpk}, {"Key check value", "2A5583"}}},
    {"AeKeyUnderTmk", "AE", "AF00" + kZpk, {{"Key under TMK", kZpk}}},
    {"CaPin", "CA", "CB00" "04" "00C0F97D9F3CE0B3" "01", {{"PIN length", "04"}, {"Destination PIN block", "00C0F97D9F3CE0B3"}, {"Destination PIN block format", "01"}}},
    {"CcPin", "CC", "CD00" "04" "00C0F97D9F3CE0B3" "01", {{"PIN length", "04"}, {"Destination PIN block", "00C0F97D9F3CE0B3"}, {"Destination PIN block format", "01"}}},
    {"DcVerified", "DC", "DD00", {}},
    {"EcFailed", "EC", "ED01", {}},
    {"DaVerified", "DA", "DB00", {}},
    {"EaVerified", "EA", "EB00", {}},
    {"DgPvv", "DG", "DH004780", {{"PVV", "4780"}}},
    {"JcPinUnderLmk", "JC", "JD0004711", {{"PIN under LMK", "04711"}}},
    {"JePinUnderLmk", "JE", "JF0004711", {{"PIN under LMK", "04711"}}},
    {"JgPinBlock", "JG", "JH0000C0F97D9F3CE0B3", {{"PIN block", "00C0F97D9F3CE0B3"}}},
    {"CwCvv", "CW", "CX00513", {{"CVV", "513"}}},
    {"CyVerified", "CY", "CZ00", {}},
    {"M6Mac", "M6", "M7000008D4E638D4", {{"MAC length", "0008"}, {"MAC", "D4E638D4"}}},
    {"M8Verified", "M8", "M900", {}},
    {"MaMac", "MA", "MB001A2B3C4D", {{"MAC", "1A2B3C4D"}}},
    {"McVerified", "MC", "MD00", {}},
    // A key cut short is read as far as it goes, and named.
    {"KeyCutShort", "A00001U", "A100U29FD", {{"Key under LMK", "U29FD"}}, 28 + 6},
};
// clang-format on

class ReplyLayouts : public testing::TestWithParam<ReplyCase> { };

TEST_P(ReplyLayouts, DecodeByTheTable)
{
    const CommandTable table = std::get<CommandTable>(CommandTable::Load(COMMANDS_JSON));
    const auto reply = vaultcheck::DecodeRacalReply(table, GetParam().request, GetParam().reply, 0);
    EXPECT_TRUE(reply.answersCommand);
    EXPECT_EQ(reply.fields, GetParam().fields);
    EXPECT_EQ(reply.shortBy, GetParam().shortBy);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplyLayouts, testing::ValuesIn(kReplies),
                         [](const testing::TestParamInfo<ReplyCase>& p) { return p.param.name; });

} // namespace
