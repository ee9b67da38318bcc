// Requests built from named fields by the shipped commands file, each equal
// to the request an operator types by hand from the command's layout; the
// same text read back into its fields; and every way a request is refused,
// with the field named.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <variant>

#include "command_table.h"
#include "request_builder.h"
#include "request_parser.h"
#include "scoped_language.h"

namespace {

using vaultcheck::CommandTable;
using vaultcheck::FieldProblem;
using vaultcheck::FieldRefusal;
using vaultcheck::FieldValues;

const CommandTable& shipped()
{
    static const CommandTable table = std::get<CommandTable>(CommandTable::Load(COMMANDS_JSON));
    return table;
}

// Keys and data of the worked examples: a TPK, ZPK, ZMK, PVK, CVK and TAK
// under the test LMK, and the ZPK under the ZMK.
const std::string kTpk = "19F8A1683BBE938D";
const std::string kZpk = "U29FDACEC7F536C99737825734769D930";
const std::string kZmk = "U44DCC6186C7A1E5AD263D59840A29E1F";
const std::string kZpkUnderZmk = "X584603A837758C70BD87EC4A998AF81C";
const std::string kPvk = "U1750CDFB0757D3B3994430636DBB281B";
const std::string kCvk = "U7059BACE353092F30AAAD2CED88F341B";
const std::string kTak = "UAA82481B43700C6A84C1C715E741E2FD";
const std::string kTripleKey = "T" + std::string(48, 'A');
const std::string kFox = "The quick brown fox jumps over the lazy dog";

struct BuildCase {
    const char* name;
    std::string code;
    FieldValues fields;
    std::string typed; // the request as an operator types it from the layout
};

void PrintTo(const BuildCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const BuildCase kBuildCases[] = {
    {"NcDiagnostics", "NC", {}, "NC"},
    {"NoStatus", "NO", {{"mode", "01"}}, "NO01"},
    {"NoStatusByDefault", "NO", {}, "NO00"},
    {"B2EchoCountsItsData", "B2", {{"data", "HELLO"}}, "B20005HELLO"},
    {"B2EchoWithItsLengthGiven", "B2", {{"length", "002b"}, {"data", kFox}}, "B2002b" + kFox},
    {"BuSingleKey", "BU", {{"key type code", "02"}, {"key length flag", "0"}, {"key", kTpk}}, "BU020" + kTpk},
    {"BuKeyTypeLaterAndSixDigitCheckValue", "BU",
     {{"key type code", "FF"}, {"key length flag", "1"}, {"key", kZpk}, {"key type", "001"}, {"KCV type", "1"}},
     "BUFF1" + kZpk + ";001;001"},
    {"KaOlder", "KA", {{"key", kTpk}, {"key type code", "02"}}, "KA" + kTpk + "02"},
    {"KaWithItsOptionalGroup", "KA", {{"key", kTpk}, {"key type code", "02"}, {"key scheme ZMK", "Z"}, {"KCV type", "1"}},
     "KA" + kTpk + "02;Z01"},
    {"A0Generate", "A0", {{"mode", "0"}, {"key type", "001"}, {"key scheme LMK", "U"}}, "A00001U"},
    {"A0GenerateAndExport", "A0", {{"mode", "1"}, {"key type", "001"}, {"key scheme LMK", "U"}, {"ZMK", kZmk}, {"key scheme ZMK", "X"}},
     "A01001U" + kZmk + "X"},
    {"A4TwoComponents", "A4", {{"number of components", "2"}, {"key type", "000"}, {"key scheme LMK", "U"}, {"component 1", kZmk}, {"component 2", kZpk}},
     "A42000U" + kZmk + kZpk},
    {"A4ThreeComponents", "A4", {{"number of components", "3"}, {"key type", "002"}, {"key scheme LMK", "Z"}, {"component 1", kTpk}, {"component 2", kTpk}, {"component 3", kTpk}},
     "A43002Z" + kTpk + kTpk + kTpk},
    {"GgThreeComponents", "GG", {{"ZMK component 1", std::string(32, '1')}, {"ZMK component 2", std::string(32, '2')}, {"ZMK component 3", std::string(32, '3')}},
     "GG" + std::string(32, '1') + std::string(32, '2') + std::string(32, '3')},
    {"GgWithItsSchemeGroup", "GG", {{"ZMK component 1", std::string(32, '1')}, {"ZMK component 2", std::string(32, '2')}, {"ZMK component 3", std::string(32, '3')}, {"key scheme LMK", "U"}, {"KCV type", "0"}},
     "GG" + std::string(32, '1') + std::string(32, '2') + std::string(32, '3') + ";0U0"},
    {"A6Import", "A6", {{"key type", "001"}, {"ZMK", kZmk}, {"key under ZMK", kZpkUnderZmk}, {"key scheme LMK", "U"}},
     "A6001" + kZmk + kZpkUnderZmk + "U"},
    {"A6ImportWithAVariant", "A6", {{"key type", "001"}, {"ZMK", kZmk}, {"key under ZMK", kZpkUnderZmk}, {"key scheme LMK", "U"}, {"variant", "3"}},
     "A6001" + kZmk + kZpkUnderZmk + "U3"},
    {"A8Export", "A8", {{"key type", "001"}, {"ZMK", kZmk}, {"key under LMK", kZpk}, {"key scheme ZMK", "X"}}, "A8001" + kZmk + kZpk + "X"},
    {"FaZpkToLmk", "FA", {{"ZMK", kZmk}, {"ZPK under ZMK", kZpkUnderZmk}}, "FA" + kZmk + kZpkUnderZmk},
    {"FaWithSchemes", "FA", {{"ZMK", kZmk}, {"ZPK under ZMK", kZpkUnderZmk}, {"key scheme ZMK", "X"}, {"key scheme LMK", "U"}, {"KCV type", "1"}},
     "FA" + kZmk + kZpkUnderZmk + ";XU1"},
    {"GcZpkToZmk", "GC", {{"ZMK", kZmk}, {"ZPK under LMK", kZpk}, {"key scheme ZMK", "U"}, {"KCV type", "1"}}, "GC" + kZmk + kZpk + ";U01"},
    {"FcKeyToLmk", "FC", {{"ZMK", kZmk}, {"key under ZMK", kTripleKey}}, "FC" + kZmk + kTripleKey},
    {"AeKeyToTmk", "AE", {{"TMK", kZmk}, {"key under LMK", kTpk}}, "AE" + kZmk + kTpk},
    {"CaTpkToZpk", "CA", {{"TPK", kTpk}, {"ZPK", kZpk}, {"maximum PIN length", "12"}, {"PIN block", "9EA22188B74427CF"}, {"source format", "01"}, {"destination format", "01"}, {"account number", "000123456789"}},
     "CA" + kTpk + kZpk + "12" + "9EA22188B74427CF" + "01" + "01" + "000123456789"},
    {"CaNamesTypedLoosely", "CA", {{"tpk", kTpk}, {"Z-P-K", kZpk}, {"maximum_pin_length", "12"}, {"pin_block", "9EA22188B74427CF"}, {"Source Format", "01"}, {"destination-format", "47"}, {"ACCOUNT NUMBER", "000123456789"}},
     "CA" + kTpk + kZpk + "12" + "9EA22188B74427CF" + "01" + "47" + "000123456789"},
    {"CcZpkToZpk", "CC", {{"source ZPK", kZpk}, {"destination ZPK", kZpk}, {"maximum PIN length", "12"}, {"PIN block", "00C0F97D9F3CE0B3"}, {"source format", "01"}, {"destination format", "03"}, {"account number", "000123456789"}},
     "CC" + kZpk + kZpk + "12" + "00C0F97D9F3CE0B3" + "01" + "03" + "000123456789"},
    {"DcTerminalPvv", "DC", {{"TPK", kTpk}, {"PVK pair", kPvk}, {"PIN block", "9EA22188B74427CF"}, {"format", "01"}, {"account number", "000123456789"}, {"PVKI", "1"}, {"PVV", "4780"}},
     "DC" + kTpk + kPvk + "9EA22188B74427CF" + "01" + "000123456789" + "1" + "4780"},
    {"DcUntaggedDoublePvk", "DC", {{"TPK", kTpk}, {"PVK pair", kPvk.substr(1)}, {"PIN block", "9EA22188B74427CF"}, {"format", "01"}, {"account number", "000123456789"}, {"PVKI", "1"}, {"PVV", "4780"}},
     "DC" + kTpk + kPvk.substr(1) + "9EA22188B74427CF" + "01" + "000123456789" + "1" + "4780"},
    {"EcInterchangePvv", "EC", {{"ZPK", kZpk}, {"PVK pair", kPvk}, {"PIN block", "00C0F97D9F3CE0B3"}, {"format", "01"}, {"account number", "000123456789"}, {"PVKI", "1"}, {"PVV", "4780"}},
     "EC" + kZpk + kPvk + "00C0F97D9F3CE0B3" + "01" + "000123456789" + "1" + "4780"},
    {"DaTerminalIbm", "DA", {{"TPK", kTpk}, {"PVK", "0123456789ABCDEF"}, {"maximum PIN length", "12"}, {"PIN block", "9EA22188B74427CF"}, {"format", "01"}, {"check length", "04"}, {"account number", "000123456789"}, {"decimalisation table", "0123456789012345"}, {"PIN validation data", "1234567N8901"}, {"offset", "1234FFFFFFFF"}},
     "DA" + kTpk + "0123456789ABCDEF" + "12" + "9EA22188B74427CF" + "01" + "04" + "000123456789" + "0123456789012345" + "1234567N8901" + "1234FFFFFFFF"},
    {"EaInterchangeIbm", "EA", {{"ZPK", kZpk}, {"PVK", "0123456789ABCDEF"}, {"maximum PIN length", "12"}, {"PIN block", "00C0F97D9F3CE0B3"}, {"format", "01"}, {"check length", "04"}, {"account number", "000123456789"}, {"decimalisation table", "0123456789012345"}, {"PIN validation data", "1234567N8901"}, {"offset", "1234FFFFFFFF"}},
     "EA" + kZpk + "0123456789ABCDEF" + "12" + "00C0F97D9F3CE0B3" + "01" + "04" + "000123456789" + "0123456789012345" + "1234567N8901" + "1234FFFFFFFF"},
    {"DgPvv", "DG", {{"PVK pair", kPvk}, {"PIN under LMK", "04711"}, {"account number", "000123456789"}, {"PVKI", "1"}},
     "DG" + kPvk + "04711" + "000123456789" + "1"},
    {"JcTpkToLmk", "JC", {{"TPK", kTpk}, {"PIN block", "9EA22188B74427CF"}, {"format", "01"}, {"account number", "000123456789"}},
     "JC" + kTpk + "9EA22188B74427CF" + "01" + "000123456789"},
    {"JeZpkToLmk", "JE", {{"ZPK", kZpk}, {"PIN block", "00C0F97D9F3CE0B3"}, {"format", "01"}, {"account number", "000123456789"}},
     "JE" + kZpk + "00C0F97D9F3CE0B3" + "01" + "000123456789"},
    {"JgLmkToZpk", "JG", {{"ZPK", kZpk}, {"format", "01"}, {"account number", "000123456789"}, {"PIN under LMK", "04711"}},
     "JG" + kZpk + "01" + "000123456789" + "04711"},
    {"CwCvv", "CW", {{"CVK", kCvk}, {"PAN", "4000001234567899"}, {"expiry", "2912"}, {"service code", "201"}},
     "CW" + kCvk + "4000001234567899;2912201"},
    {"CyCvv", "CY", {{"CVK", kCvk}, {"CVV", "513"}, {"PAN", "4000001234567899"}, {"expiry", "2912"}, {"service code", "201"}},
     "CY" + kCvk + "513" + "4000001234567899;2912201"},
    {"M6Mac", "M6", {{"mode flag", "0"}, {"input format", "2"}, {"MAC algorithm", "03"}, {"padding", "2"}, {"key type", "003"}, {"key", kTak}, {"message", kFox}},
     "M6" "0" "2" "03" "2" "003" + kTak + "002B" + kFox},
    {"M8Mac", "M8", {{"mode flag", "0"}, {"input format", "2"}, {"MAC algorithm", "03"}, {"padding", "2"}, {"key type", "003"}, {"key", kTak}, {"message", kFox}, {"MAC", "D4E638D4"}},
     "M8" "0" "2" "03" "2" "003" + kTak + "002B" + kFox + "D4E638D4"},
    {"MaOlderMac", "MA", {{"TAK", "0123456789ABCDEF"}, {"data", "HELLO WORLD"}}, "MA0123456789ABCDEFHELLO WORLD"},
    {"McOlderMac", "MC", {{"TAK", "0123456789ABCDEF"}, {"MAC", "1A2B3C4D"}, {"data", "HELLO WORLD"}}, "MC0123456789ABCDEF1A2B3C4DHELLO WORLD"},
};
// clang-format on

class BuiltFromFields : public testing::TestWithParam<BuildCase> { };

TEST_P(BuiltFromFields, EqualsTheRequestTypedByHand)
{
    const BuildCase& c = GetParam();
    const auto built = vaultcheck::BuildRequest(shipped(), c.code, c.fields);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::BuiltRequest>(built))
        << vaultcheck::DescribeRefusal(std::get<FieldRefusal>(built));
    EXPECT_EQ(std::get<vaultcheck::BuiltRequest>(built).text, c.typed);
}

// The stand-in reads a request the way it was built: the same fields, by
// the table's names, the computed length among them.
TEST_P(BuiltFromFields, ParsesBackIntoItsFields)
{
    const BuildCase& c = GetParam();
    const auto built = vaultcheck::BuildRequest(shipped(), c.code, c.fields);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::BuiltRequest>(built));
    const auto& request = std::get<vaultcheck::BuiltRequest>(built);
    const auto parsed = vaultcheck::ParseRequest(shipped(), request.text);
    ASSERT_TRUE(std::holds_alternative<vaultcheck::ParsedRequest>(parsed))
        << vaultcheck::DescribeRefusal(std::get<FieldRefusal>(parsed));
    EXPECT_EQ(std::get<vaultcheck::ParsedRequest>(parsed).command->code, c.code);
    EXPECT_EQ(std::get<vaultcheck::ParsedRequest>(parsed).fields, request.fields);
}

INSTANTIATE_TEST_SUITE_P(Table, BuiltFromFields, testing::ValuesIn(kBuildCases),
                         [](const testing::TestParamInfo<BuildCase>& p) { return p.param.name; });

// A command added to the file with a request layout and no case here would
// go untested.
TEST(BuiltFromFields, EveryCommandWithARequestLayoutHasACase)
{
    for (const auto& [code, command] : shipped().commands()) {
        if (!command.request) {
            continue;
        }
        EXPECT_TRUE(std::any_of(std::begin(kBuildCases), std::end(kBuildCases), [&](const BuildCase& c) { return c.code == code; }))
            << code;
    }
}

struct RefusalCase {
    const char* name;
    std::string code;
    FieldValues fields;
    std::string field; // named in the refusal
    FieldProblem problem;
    std::string errorCode;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

const FieldValues kCa{{"TPK", kTpk}, {"ZPK", kZpk}, {"maximum PIN length", "12"}, {"PIN block", "9EA22188B74427CF"},
                      {"source format", "01"}, {"destination format", "01"}, {"account number", "000123456789"}};

FieldValues with(FieldValues fields, const std::string& name, const std::string& value)
{
    for (auto& field : fields) {
        if (field.first == name) {
            field.second = value;
            return fields;
        }
    }
    fields.emplace_back(name, value);
    return fields;
}

FieldValues without(FieldValues fields, const std::string& name)
{
    std::erase_if(fields, [&](const auto& field) { return field.first == name; });
    return fields;
}

// clang-format off
const RefusalCase kRefusals[] = {
    {"MissingAccountNumber", "CA", without(kCa, "account number"), "account number", FieldProblem::Missing, "15"},
    {"UnknownField", "CA", with(kCa, "PIN blok", "1"), "PIN blok", FieldProblem::Unknown, "15"},
    {"GivenTwiceUnderTwoSpellings", "CA", with(kCa, "pin_block", "9EA22188B74427CF"), "pin_block", FieldProblem::Twice, "15"},
    {"PinBlockNotHex", "CA", with(kCa, "PIN block", "9EA22188B74427CG"), "PIN block", FieldProblem::WrongKind, "15"},
    {"AccountNumberOneShort", "CA", with(kCa, "account number", "00012345678"), "account number", FieldProblem::WrongLength, "15"},
    {"AccountNumberNotDigits", "CA", with(kCa, "account number", "00012345678A"), "account number", FieldProblem::WrongKind, "15"},
    {"KeyWithAnUnknownTag", "CA", with(kCa, "TPK", "Q" + kTpk), "TPK", FieldProblem::KeyForm, "15"},
    {"DoubleKeyOneDigitShort", "CA", with(kCa, "ZPK", kZpk.substr(0, 32)), "ZPK", FieldProblem::KeyForm, "15"},
    {"UntaggedDoubleWhereASingleGoes", "CA", with(kCa, "TPK", kZpk.substr(1)), "TPK", FieldProblem::KeyForm, "15"},
    {"PinBlockFormatNotKnown", "CA", with(kCa, "source format", "02"), "source format", FieldProblem::NotAllowed, "23"},
    {"MaximumPinLengthOutOfRange", "CA", with(kCa, "maximum PIN length", "13"), "maximum PIN length", FieldProblem::NotAllowed, "15"},
    {"ZmkOutsideExportMode", "A0", {{"mode", "0"}, {"key type", "001"}, {"key scheme LMK", "U"}, {"ZMK", kZmk}}, "ZMK", FieldProblem::NotApplicable, "15"},
    {"ZmkMissingInExportMode", "A0", {{"mode", "1"}, {"key type", "001"}, {"key scheme LMK", "U"}}, "ZMK", FieldProblem::Missing, "15"},
    {"KeySchemeNotKnown", "A0", {{"mode", "0"}, {"key type", "001"}, {"key scheme LMK", "Q"}}, "key scheme LMK", FieldProblem::NotAllowed, "26"},
    {"KeyTypeNotKnown", "A0", {{"mode", "0"}, {"key type", "999"}, {"key scheme LMK", "U"}}, "key type", FieldProblem::NotAllowed, "04"},
    {"ThirdComponentForTwo", "A4", {{"number of components", "2"}, {"key type", "000"}, {"key scheme LMK", "U"}, {"component 1", kZmk}, {"component 2", kZmk}, {"component 3", kZmk}}, "component 3", FieldProblem::NotApplicable, "15"},
    {"LaterKeyTypeWithoutFF", "BU", {{"key type code", "02"}, {"key length flag", "0"}, {"key", kTpk}, {"key type", "002"}}, "key type", FieldProblem::NotApplicable, "04"},
    {"KeyLengthFlagNotKnown", "BU", {{"key type code", "02"}, {"key length flag", "3"}, {"key", kTpk}}, "key length flag", FieldProblem::NotAllowed, "05"},
    {"LengthThatDoesNotCountItsData", "B2", {{"length", "0004"}, {"data", "HELLO"}}, "length", FieldProblem::CountMismatch, "15"},
    {"DataMissingForItsLength", "B2", {}, "data", FieldProblem::Missing, "15"},
    {"PanLongerThanNineteen", "CW", {{"CVK", kCvk}, {"PAN", std::string(20, '4')}, {"expiry", "2912"}, {"service code", "201"}}, "PAN", FieldProblem::WrongLength, "15"},
    {"PanEmpty", "CW", {{"CVK", kCvk}, {"PAN", ""}, {"expiry", "2912"}, {"service code", "201"}}, "PAN", FieldProblem::WrongLength, "15"},
    {"PinUnderLmkTooShort", "DG", {{"PVK pair", kPvk}, {"PIN under LMK", "0471"}, {"account number", "000123456789"}, {"PVKI", "1"}}, "PIN under LMK", FieldProblem::WrongLength, "15"},
    {"DataThatDoesNotPrint", "MA", {{"TAK", kTpk}, {"data", "A\x01"}}, "data", FieldProblem::WrongKind, "15"},
    {"CommandWithoutARequestLayout", "M0", {}, "M0", FieldProblem::NoLayout, "68"},
    {"CommandNotInTheTable", "ZZ", {}, "ZZ", FieldProblem::UnknownCommand, "68"},
};
// clang-format on

class RefusedBuild : public testing::TestWithParam<RefusalCase> { };

TEST_P(RefusedBuild, NamesTheField)
{
    const RefusalCase& c = GetParam();
    const auto built = vaultcheck::BuildRequest(shipped(), c.code, c.fields);
    ASSERT_TRUE(std::holds_alternative<FieldRefusal>(built)) << std::get<vaultcheck::BuiltRequest>(built).text;
    const FieldRefusal& refusal = std::get<FieldRefusal>(built);
    EXPECT_EQ(refusal.field, c.field);
    EXPECT_EQ(refusal.problem, c.problem);
    EXPECT_EQ(refusal.errorCode, c.errorCode);
    // The line an operator reads starts with the field, in both languages.
    EXPECT_TRUE(vaultcheck::DescribeRefusal(refusal).starts_with(c.field + ": ")) << vaultcheck::DescribeRefusal(refusal);
    const vaultcheck::ScopedLanguage chinese(vaultcheck::Language::Chinese);
    EXPECT_TRUE(vaultcheck::DescribeRefusal(refusal).starts_with(c.field + "：")) << vaultcheck::DescribeRefusal(refusal);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedBuild, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<RefusalCase>& p) { return p.param.name; });

TEST(RefusedBuild, SaysWhatTheFieldTakes)
{
    const auto built = vaultcheck::BuildRequest(shipped(), "CA", with(kCa, "account number", "00012345678"));
    ASSERT_TRUE(std::holds_alternative<FieldRefusal>(built));
    EXPECT_EQ(vaultcheck::DescribeRefusal(std::get<FieldRefusal>(built)),
              "account number: must be 12 digits, and has 11 characters");
    const auto format = vaultcheck::BuildRequest(shipped(), "CA", with(kCa, "source format", "02"));
    EXPECT_EQ(vaultcheck::DescribeRefusal(std::get<FieldRefusal>(format)), "source format: must be one of 01, 03, 05, 47");
    const auto zmk = vaultcheck::BuildRequest(shipped(), "A0", {{"mode", "0"}, {"key type", "001"}, {"key scheme LMK", "U"}, {"ZMK", kZmk}});
    EXPECT_EQ(vaultcheck::DescribeRefusal(std::get<FieldRefusal>(zmk)), "ZMK: not part of this request (only when mode is 1)");
}

struct ParseCase {
    const char* name;
    std::string request;
    std::string field;
    FieldProblem problem;
    std::string errorCode; // what the stand-in answers
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::string kCaTyped = "CA" + kTpk + kZpk + "12" + "9EA22188B74427CF" + "01" + "01" + "000123456789";

// clang-format off
const ParseCase kParseRefusals[] = {
    {"EchoShorterThanItsLength", "B20005HEL", "data", FieldProblem::ShortOfCount, "80"},
    {"EchoLongerThanItsLength", "B20002HELLO", "data", FieldProblem::Extra, "15"},
    {"EchoLengthNotHex", "B2000GHELLO", "length", FieldProblem::WrongKind, "15"},
    {"PinBlockFormatNotKnown", "CA" + kTpk + kZpk + "12" + "9EA22188B74427CF" + "02" + "01" + "000123456789", "source format", FieldProblem::NotAllowed, "23"},
    {"EndsInsideTheAccountNumber", kCaTyped.substr(0, kCaTyped.size() - 3), "account number", FieldProblem::WrongLength, "15"},
    {"KeyWithoutAForm", "CAQ" + kTpk.substr(1) + kZpk, "TPK", FieldProblem::KeyForm, "15"},
    {"TaggedKeyCutShort", "CA" + kTpk + "U1234", "ZPK", FieldProblem::KeyForm, "15"},
    {"PanWithoutItsDelimiter", "CW" + kCvk + "40000012345678992912201", "PAN", FieldProblem::NoDelimiter, "15"},
    {"MissingDelimiterOfAGroupItsConditionCalls", "BUFF1" + kZpk + "001", "key", FieldProblem::NoDelimiter, "15"},
    {"KeySchemeNotKnown", "A00001Q", "key scheme LMK", FieldProblem::NotAllowed, "26"},
    {"MoreAfterTheLayout", kCaTyped + "9", "account number", FieldProblem::Extra, "15"},
    {"UnknownCommand", "ZZ1234", "ZZ", FieldProblem::UnknownCommand, "68"},
};
// clang-format on

class RefusedParse : public testing::TestWithParam<ParseCase> { };

TEST_P(RefusedParse, NamesTheFieldAndTheErrorCode)
{
    const ParseCase& c = GetParam();
    const auto parsed = vaultcheck::ParseRequest(shipped(), c.request);
    ASSERT_TRUE(std::holds_alternative<FieldRefusal>(parsed));
    EXPECT_EQ(std::get<FieldRefusal>(parsed).field, c.field);
    EXPECT_EQ(std::get<FieldRefusal>(parsed).problem, c.problem);
    EXPECT_EQ(std::get<FieldRefusal>(parsed).errorCode, c.errorCode);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedParse, testing::ValuesIn(kParseRefusals),
                         [](const testing::TestParamInfo<ParseCase>& p) { return p.param.name; });

// A field left off at the end, or a group not opened, is not in the parse.
TEST(RequestParser, LeavesOutWhatTheRequestLeavesOff)
{
    const auto plain = vaultcheck::ParseRequest(shipped(), "A6001" + kZmk + kZpkUnderZmk + "U");
    ASSERT_TRUE(std::holds_alternative<vaultcheck::ParsedRequest>(plain));
    EXPECT_EQ(std::get<vaultcheck::ParsedRequest>(plain).fields,
              (FieldValues{{"key type", "001"}, {"ZMK", kZmk}, {"key under ZMK", kZpkUnderZmk}, {"key scheme LMK", "U"}}));
    const auto grouped = vaultcheck::ParseRequest(shipped(), "KA" + kTpk + "02;Z01");
    ASSERT_TRUE(std::holds_alternative<vaultcheck::ParsedRequest>(grouped));
    EXPECT_EQ(std::get<vaultcheck::ParsedRequest>(grouped).fields,
              (FieldValues{{"key", kTpk}, {"key type code", "02"}, {"key scheme ZMK", "Z"}, {"reserved", "0"}, {"KCV type", "1"}}));
}

} // namespace
