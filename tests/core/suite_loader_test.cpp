/*
 * Feeds suite texts to the parsers and checks either the Suite they yield or the error that
 * refuses them. ParseSuiteYaml takes a document, YAML or JSON, and ParseRequestLines takes one
 * request a line; both return a variant, so a test asks for the alternative it expects before
 * reading it. Refusals are compared by problem, line and column, and often by a part of the
 * detail. Names of volatile fields pass the parser without a look at the reply's layout and are
 * checked afterwards against the commands file by CheckVolatileFields.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>

#include "language.h"
#include "suite_text.h"
#include "suite_volatile.h"
#include "suite_yaml.h"

namespace {

using vaultcheck::Suite;
using vaultcheck::SuiteError;
using vaultcheck::SuiteProblem;

// One text that must be refused and the place it is refused at. A value of the wrong type is
// placed at the value, an unknown key at the key, a repeated one at its second occurrence, and a
// missing one at the start of the map that lacks it.
struct RefusedCase {
    const char* name;
    std::string text;
    SuiteProblem problem;
    const char* detail; // a part of it
    // Counted from 1, like the column. A text refused for its size as a whole has no place to name
    // and expects 0 for both.
    int line;
    int column;
};

class RefusedSuites : public testing::TestWithParam<RefusedCase> { };

// One step anchored as s, with a request of length bytes, and aliases of
// it: one a line, or all on the first line.
std::string aliasedSteps(std::size_t length, int aliases, bool oneLine)
{
    // The request has length + 2 characters and is written out once, so a short text stands for a
    // large suite. Eight copies of a little over 1000000 stay under the 8388608 that the detail
    // names; the ninth, which is the eighth alias, passes it.
    std::string text = "steps: [&s {request: \"NC" + std::string(length, '7') + "\"}";
    for (int i = 0; i < aliases; ++i) {
        text += oneLine ? ", *s" : ",\n  *s";
    }
    return text + "]\n";
}

// The column of the last alias on the first line, where a count past its
// bound is refused.
int lastAliasColumn(const std::string& text)
{
    // rfind counts from 0 and columns from 1. The offset is the column only because no line break
    // comes before the alias, so the text must be made with oneLine. With 10000 aliases and the
    // anchored step itself there are 10001 steps, and the last alias is the one too many.
    return static_cast<int>(text.rfind("*s")) + 1;
}

// A suite whose steps each expect reply, the first one's spelled first
// (with an anchor, say) and the others' as then.
std::string stepsExpecting(const std::string& first, const std::string& then, int steps)
{
    std::string text = "steps:\n  - {request: NC, expect: {reply: " + first + "}}\n";
    for (int i = 1; i < steps; ++i) {
        text += "  - {request: NC, expect: {reply: " + then + "}}\n";
    }
    return text;
}

TEST_P(RefusedSuites, NameTheProblemAndWhereItIs)
{
    const RefusedCase& c = GetParam();
    const auto loaded = vaultcheck::ParseSuiteYaml(c.text);
    // get_if gives a pointer into loaded, null when the text was accepted, so loaded must be a
    // variable that lives as long as error is used.
    const auto* error = std::get_if<SuiteError>(&loaded);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->problem, c.problem) << error->detail;
    EXPECT_NE(error->detail.find(c.detail), std::string::npos) << error->detail;
    EXPECT_EQ(error->line, c.line);
    EXPECT_EQ(error->column, c.column);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSuites,
    testing::Values(
        RefusedCase{"BadYaml", "steps: [\n  {request: NC\n", SuiteProblem::Syntax, "", 3, 1},
        RefusedCase{"NotAMap", "- NC\n", SuiteProblem::NotAMap, "suite", 1, 1},
        RefusedCase{"UnknownTopKey", "stepz: []\n", SuiteProblem::UnknownKey, "stepz", 1, 1},
        RefusedCase{"UnknownStepKey", "steps:\n  - request: NC\n    expekt: {}\n", SuiteProblem::UnknownKey, "expekt",
                    3, 5},
        RefusedCase{"UnknownExpectKey", "steps:\n  - request: NC\n    expect: {errors: \"00\"}\n",
                    SuiteProblem::UnknownKey, "errors", 3, 14},
        RefusedCase{"UnknownTargetKey", "target: {adress: 127.0.0.1}\nsteps: [{request: NC}]\n",
                    SuiteProblem::UnknownKey, "adress", 1, 10},
        RefusedCase{"NoSteps", "target: {port: 1}\n", SuiteProblem::MissingKey, "steps", 1, 1},
        RefusedCase{"EmptySteps", "steps: []\n", SuiteProblem::NoSteps, "", 1, 8},
        RefusedCase{"StepsNotAList", "steps: {request: NC}\n", SuiteProblem::WrongType, "steps", 1, 8},
        RefusedCase{"KeyNotText", "? [a, b]\n: 1\nsteps: [{request: NC}]\n", SuiteProblem::KeyNotText, "", 1, 3},
        RefusedCase{"TargetKeyTwice", "target: {port: 6667, port: 1}\nsteps: [{request: NC}]\n",
                    SuiteProblem::DuplicateKey, "port", 1, 22},
        RefusedCase{"TopKeyTwice", "steps: [{request: NC}]\ntarget: {port: 1}\ntarget: {port: 2}\n",
                    SuiteProblem::DuplicateKey, "target", 3, 1},
        RefusedCase{"CaptureTwice", "steps:\n  - request: NC\n    capture: {x: \"(..)\", x: \"(.)\"}\n",
                    SuiteProblem::DuplicateKey, "x", 3, 26},
        RefusedCase{"FieldTwice",
                    "steps:\n  - request: NC\n    expect: {fields: {\"Firmware number\": a, \"Firmware number\": b}}\n",
                    SuiteProblem::DuplicateKey, "Firmware number", 3, 45},
        RefusedCase{"VolatileNotAList", "steps:\n  - command: A0\n    volatile: Key under LMK\n",
                    SuiteProblem::WrongType, "volatile", 3, 15},
        RefusedCase{"VolatileTwiceByAnotherSpelling",
                    "steps:\n  - command: A0\n    volatile: [Key under LMK, key-under_lmk]\n", SuiteProblem::DuplicateKey,
                    "key-under_lmk", 3, 31},
        RefusedCase{"NoRequest", "steps:\n  - name: x\n", SuiteProblem::MissingKey, "request", 2, 5},
        RefusedCase{"RequestAMap", "steps:\n  - request: {a: 1}\n", SuiteProblem::WrongType, "request", 2, 14},
        RefusedCase{"RequestBesideCommand", "steps:\n  - command: NC\n    request: NC\n", SuiteProblem::BadValue,
                    "request: with command", 3, 14},
        RefusedCase{"RequestHexBesideCommand", "steps:\n  - command: NC\n    request_hex: 4E43\n", SuiteProblem::BadValue,
                    "request_hex: with command", 3, 18},
        RefusedCase{"FieldsNotAMap", "steps:\n  - command: B2\n    fields: [data]\n", SuiteProblem::NotAMap, "fields", 3, 13},
        RefusedCase{"FieldGivenTwice", "steps:\n  - command: B2\n    fields: {data: a, data: b}\n",
                    SuiteProblem::DuplicateKey, "data", 3, 23},
        RefusedCase{"FieldVariableNeverCaptured", "steps:\n  - command: B2\n    fields: {data: \"${x}\"}\n",
                    SuiteProblem::UnknownVariable, "x", 3, 20},
        RefusedCase{"VolatileNameAMap", "steps:\n  - request: A0\n    volatile: [{a: 1}]\n",
                    SuiteProblem::WrongType, "volatile", 3, 16},
        RefusedCase{"VolatileNameTwice", "steps:\n  - request: A0\n    volatile: [x, y, x]\n",
                    SuiteProblem::DuplicateKey, "x", 3, 22},
        RefusedCase{"PortNotANumber", "target: {port: http}\nsteps: [{request: NC}]\n", SuiteProblem::WrongType,
                    "port", 1, 16},
        RefusedCase{"PortOutOfRange", "target: {port: 70000}\nsteps: [{request: NC}]\n", SuiteProblem::BadValue,
                    "port", 1, 16},
        RefusedCase{"UnknownType", "target: {type: iso}\nsteps: [{request: NC}]\n", SuiteProblem::BadValue, "iso", 1,
                    16},
        RefusedCase{"RepeatZero", "steps:\n  - request: NC\n    repeat: 0\n", SuiteProblem::BadValue, "repeat", 3,
                    13},
        RefusedCase{"RepeatsPastTheLimit",
                    "steps:\n  - request: NC\n    repeat: 1000000\n  - request: NC\n    repeat: 1\n",
                    SuiteProblem::BadValue, "repeat", 4, 5},
        RefusedCase{"ErrorCodeOfThree", "steps:\n  - request: NC\n    expect: {error: \"000\"}\n",
                    SuiteProblem::BadValue, "000", 3, 21},
        RefusedCase{"PatternDoesNotCompile", "steps:\n  - request: NC\n    expect: {reply: \"([\"}\n",
                    SuiteProblem::BadPattern, "([", 3, 21},
        RefusedCase{"FieldPatternDoesNotCompile",
                    "steps:\n  - request: NC\n    expect: {fields: {\"LMK check value\": \"a{2\"}}\n",
                    SuiteProblem::BadPattern, "a{2", 3, 42},
        RefusedCase{"CapturePatternDoesNotCompile", "steps:\n  - request: NC\n    capture: {x: \"(\"}\n",
                    SuiteProblem::BadPattern, "(", 3, 18},
        RefusedCase{"CaptureNamedI", "steps:\n  - request: NC\n    capture: {i: \"(..)\"}\n", SuiteProblem::BadValue,
                    "i", 3, 15},
        RefusedCase{"VariableNeverCaptured", "steps:\n  - request: NC\n  - request: \"B2${x}\"\n",
                    SuiteProblem::UnknownVariable, "x", 3, 14},
        RefusedCase{"VariableCapturedOnlyLater",
                    "steps:\n  - request: \"B2${x}\"\n  - request: NC\n    capture: {x: \"(..)\"}\n",
                    SuiteProblem::UnknownVariable, "x", 2, 14},
        RefusedCase{"CounterWithoutRepeat", "steps:\n  - request: \"NC${i}\"\n", SuiteProblem::UnknownVariable, "i",
                    2, 14},
        RefusedCase{"VariableInHeaderTextOnAnotherLine",
                    "steps:\n  - name: a\n    request: NC\n    header_text: \"${h}\"\n",
                    SuiteProblem::UnknownVariable, "h", 4, 18},
        RefusedCase{"EmptyVariableName", "steps:\n  - name: a\n    request: \"NC${}\"\n",
                    SuiteProblem::UnknownVariable, "", 3, 14},
        RefusedCase{"TlsMinUnknown", "target: {tls: {min: \"1.1\"}}\nsteps: [{request: NC}]\n",
                    SuiteProblem::BadValue, "1.1", 1, 21},
        RefusedCase{"RequestAndRequestHex", "steps:\n  - {request: NC, request_hex: 4E43}\n", SuiteProblem::EitherKey,
                    "request, request_hex", 2, 32},
        RefusedCase{"RequestHexNotHex", "steps:\n  - request_hex: 4E4G\n", SuiteProblem::NotHex, "request_hex", 2, 18},
        RefusedCase{"RequestHexOddDigits", "steps:\n  - request_hex: 4E4\n", SuiteProblem::NotHex, "request_hex", 2,
                    18},
        RefusedCase{"ReplyAndReplyHex", "steps:\n  - request: NC\n    expect: {reply: ND, reply_hex: 4E44}\n",
                    SuiteProblem::EitherKey, "reply, reply_hex", 3, 36},
        // Past what the reply area holds, no reply could ever be it.
        RefusedCase{"ReplyHexPastTheReplyArea",
                    "steps:\n  - request: NC\n    expect: {reply_hex: " + std::string(2 * 4097, 'A') + "}\n",
                    SuiteProblem::TooLong, "reply_hex", 3, 25},
        RefusedCase{"TooLarge", std::string(vaultcheck::kMaxSuiteBytes + 1, ' '), SuiteProblem::TooLarge, "", 0, 0},
        // Nine copies of a 1,000,000-byte request are past the bound: the
        // eighth alias is refused, before anything is copied.
        RefusedCase{"RequestThroughAliasesExpandsTooFar", aliasedSteps(1000000, 20, false),
                    SuiteProblem::ExpandsTooFar, "8388608", 9, 3},
        RefusedCase{"AliasInsideItsOwnAnchor", "steps: &l [{request: NC}, *l]\n", SuiteProblem::ExpandsTooFar, "",
                    1, 27},
        RefusedCase{"StepsPastTheirBoundThroughAliases", aliasedSteps(0, 10000, true), SuiteProblem::TooManySteps,
                    "10000", 1, lastAliasColumn(aliasedSteps(0, 10000, true))},
        RefusedCase{"DeepNesting", std::string(100000, '['), SuiteProblem::Syntax, "", 1, 1},
        // Each a{30000} holds 30,000 copies; nine of them weigh more than a
        // suite's patterns may together.
        RefusedCase{"PatternsTooLargeTogether", stepsExpecting("\"a{30000}\"", "\"a{30000}\"", 9),
                    SuiteProblem::BadPattern, "too large together", 10, 35},
        RefusedCase{"PatternsTooLargeThroughAliases", stepsExpecting("&p \"a{30000}\"", "*p", 9),
                    SuiteProblem::BadPattern, "too large together", 2, 35},
        // One past its own bounds is named for that, however much it weighs.
        RefusedCase{"PatternPastItsOwnBoundsFirst", stepsExpecting("\"" + std::string(4000, 'a') + "{100001}\"", "", 1),
                    SuiteProblem::BadPattern, "too long, or a count", 2, 35}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// Patterns without counted repeats never reach the weight the suite's
// patterns may have together, even in a suite of the largest size.
TEST(SuiteYaml, TheLargestSuiteOfPlainPatternsLoads)
{
    // Each pattern has 4002 characters and no count. More than 250 of them load, while nine of the
    // short a{30000} are refused, so the length of the text is not what the weight measures.
    const std::string step = "  - {request: NC, expect: {reply: \"^" + std::string(4000, 'N') + "$\"}}\n";
    std::string text = "steps:\n";
    // Stops before the step that would pass the bound, so that the text is as long as whole steps
    // allow and is not refused as too large.
    while (text.size() + step.size() <= vaultcheck::kMaxSuiteBytes) {
        text += step;
    }
    const auto loaded = vaultcheck::ParseSuiteYaml(text);
    const auto* error = std::get_if<SuiteError>(&loaded);
    // The text after << is evaluated only when the assertion fails, and then error is not null.
    ASSERT_EQ(error, nullptr) << error->detail;
    // Guards the test itself: had the loop added just a few steps, loading them would prove little
    // about a suite of the largest size.
    EXPECT_GT(std::get<Suite>(loaded).steps.size(), 250U);
}

// The parser's description of a syntax error speaks the process's
// language, keeping what it names after it.
TEST(SuiteYaml, SyntaxErrorsAreDescribedInTheProcesssLanguage)
{
    const struct {
        std::string text;
        const char* en;
        const char* zh;
    } cases[] = {
        {"target: {address: 127.0.0.1\nsteps: []\n", "end of map flow not found", "找不到 { } 映射的结尾"},
        {"steps:\n  - request: \"N\\qC\"\n", "unknown escape character: q", "未知的转义字符：q"},
    };
    for (const auto& c : cases) {
        for (const auto& [language, expected] :
             {std::pair{vaultcheck::Language::English, c.en}, std::pair{vaultcheck::Language::Chinese, c.zh}}) {
            vaultcheck::SetProcessLanguage(language);
            const auto loaded = vaultcheck::ParseSuiteYaml(c.text);
            // Set back before anything is asserted: a failing ASSERT leaves the test at once and
            // would leave the process in Chinese for the tests after it. The detail is already
            // worded by then, so it can be compared later.
            vaultcheck::SetProcessLanguage(vaultcheck::Language::English);
            const auto* error = std::get_if<SuiteError>(&loaded);
            ASSERT_NE(error, nullptr) << c.text;
            EXPECT_EQ(error->problem, SuiteProblem::Syntax);
            EXPECT_EQ(error->detail, expected);
        }
    }
}

TEST(SuiteYaml, ReadsEveryKey)
{
    const auto loaded = vaultcheck::ParseSuiteYaml(R"yaml(
target: {address: 127.0.0.1, port: 1500, type: racal, header: 4, trailer: 2, header_text: "0001",
         trailer_text: "ZZ", header_seq: false, timeout: 2.5, connect_timeout: 1,
         tls: {ca_file: ca.pem, server_name: hsm.example, min: "1.3", insecure: true}}
steps:
  - name: diagnostics
    request: NC
    expect: {response: ND, error: "00,01", reply: "^ND00", fields: {"LMK check value": "^7B"}, max_ms: 500}
    capture: {lmk_check: "^ND00(.{16})", firmware: "field:Firmware number"}
  - request: "B2${lmk_check}${firmware}"
    header_text: "000${i}"
    repeat: 3
    expect: {error: ["00", "01"]}
    recorded: {request_hex: "4E43", reply_hex: "4E44"}
    volatile: [Key under LMK, "key check value"]
)yaml");
    const auto* suite = std::get_if<Suite>(&loaded);
    ASSERT_NE(suite, nullptr) << std::get<SuiteError>(loaded).detail;
    EXPECT_EQ(suite->target.address, "127.0.0.1");
    EXPECT_EQ(suite->target.port, 1500);
    EXPECT_EQ(suite->target.type, vaultcheck::CommandType::Racal);
    EXPECT_EQ(suite->target.header, 4);
    EXPECT_EQ(suite->target.trailer, 2);
    EXPECT_EQ(suite->target.headerText, "0001");
    EXPECT_EQ(suite->target.trailerText, "ZZ");
    EXPECT_EQ(suite->target.headerSeq, false);
    EXPECT_EQ(suite->target.timeoutSeconds, 2.5);
    EXPECT_EQ(suite->target.connectTimeoutSeconds, 1.0);
    ASSERT_TRUE(suite->target.tls);
    EXPECT_EQ(suite->target.tls->caFile, "ca.pem");
    EXPECT_EQ(suite->target.tls->serverName, "hsm.example");
    EXPECT_EQ(suite->target.tls->minVersion, vaultcheck::TlsVersion::V1_3);
    // The key insecure is the opposite of the member verify: true there gives false here.
    EXPECT_FALSE(suite->target.tls->verify);
    ASSERT_EQ(suite->steps.size(), 2u);
    const auto& first = suite->steps[0];
    EXPECT_EQ(first.name, "diagnostics");
    // Codes may come as one text with commas, as here, or as a list, the form the second step
    // uses.
    EXPECT_EQ(first.expect.errorCodes, (std::vector<std::string>{"00", "01"}));
    EXPECT_EQ(first.expect.responseCode, "ND");
    ASSERT_TRUE(first.expect.reply);
    EXPECT_EQ(first.expect.reply->source, "^ND00");
    ASSERT_EQ(first.expect.fields.size(), 1u);
    EXPECT_EQ(first.expect.fields[0].first, "LMK check value");
    EXPECT_EQ(first.expect.maxLatency, std::chrono::milliseconds(500));
    ASSERT_EQ(first.captures.size(), 2u);
    // A capture is a pattern unless its text starts with field:, in which case the rest names a
    // reply field. The two captures keep the order of the text.
    EXPECT_TRUE(first.captures[0].pattern);
    EXPECT_EQ(first.captures[1].field, "Firmware number");
    EXPECT_EQ(first.line, 6);
    const auto& second = suite->steps[1];
    // A step without a name is named by its position, counted from 1.
    EXPECT_EQ(second.name, "step 2");
    EXPECT_EQ(second.repeat, 3u);
    // The ${i} stands in header_text, and this step may use it because it has repeat; without
    // repeat it is refused as an unknown variable.
    EXPECT_TRUE(second.counted);
    EXPECT_EQ(second.headerText, "000${i}");
    // Kept as written, not as the commands file spells them, since the parser is given no table.
    EXPECT_EQ(second.volatileFields, (std::vector<std::string>{"Key under LMK", "key check value"}));
    ASSERT_EQ(second.volatileAt.size(), 2u);
    EXPECT_EQ(second.volatileAt[1].line, 15);
    EXPECT_EQ(second.volatileAt[1].column, 31);
    EXPECT_TRUE(first.volatileFields.empty());
    EXPECT_TRUE(suite->needsDecoding());
    EXPECT_TRUE(suite->recorded);
}

// volatile names reply fields as the commands file matches them: a name
// the step's command's reply does not have is refused where it stands.
TEST(SuiteYaml, VolatileNamesAFieldOfTheStepsReply)
{
    const auto table = std::get<vaultcheck::CommandTable>(vaultcheck::CommandTable::Load(COMMANDS_JSON));
    const auto loaded = vaultcheck::ParseSuiteYaml("steps:\n  - command: A0\n    volatile: [key_under_LMK]\n"
                                                   "  - request: A0002U\n    volatile: [Key check value, nosuch]\n");
    const auto* suite = std::get_if<Suite>(&loaded);
    ASSERT_NE(suite, nullptr) << std::get<SuiteError>(loaded).detail;
    EXPECT_EQ(suite->steps[0].volatileFields, (std::vector<std::string>{"key_under_LMK"}));
    EXPECT_TRUE(suite->needsDecoding()) << "volatile fields are read by the commands file";
    EXPECT_FALSE(suite->recorded);
    // The parse above succeeded although nosuch is no field of the reply, because what a reply
    // holds is known only from the table. A suite with volatile names needs this second check
    // after loading.
    const auto error = vaultcheck::CheckVolatileFields(*suite, table);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->problem, SuiteProblem::UnknownField);
    EXPECT_NE(error->detail.find("nosuch (A0's reply fields: Key under LMK, Key under ZMK, Key check value)"),
              std::string::npos)
        << error->detail;
    EXPECT_EQ(error->line, 5);
    EXPECT_EQ(error->column, 33);
    EXPECT_TRUE(vaultcheck::AnyReplyHas(*suite, table, "KEY CHECK VALUE"));
    // The question is put to the replies of this suite's steps, and both steps are A0.
    EXPECT_FALSE(vaultcheck::AnyReplyHas(*suite, table, "PIN block"));
}

TEST(SuiteYaml, ReadsJson)
{
    // No separate JSON reader is called: JSON of this shape is also YAML in flow style and goes
    // through the same function.
    const auto loaded = vaultcheck::ParseSuiteYaml(
        R"yaml({"target": {"type": "cpcc"}, "steps": [{"request": "0A0B", "expect": {"reply": "^0A"}}]})yaml");
    const auto* suite = std::get_if<Suite>(&loaded);
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->target.type, vaultcheck::CommandType::Cpcc);
    EXPECT_EQ(suite->steps.at(0).request, "0A0B");
    // A pattern on the whole reply needs no field layout, so the commands file is not needed.
    EXPECT_FALSE(suite->needsDecoding());
}

// Bytes as hex digits, folded or not, are the bytes themselves; a request
// in bytes holds no variables, so "${" among them is sent as it is.
TEST(SuiteYaml, ReadsBytesAsHex)
{
    // The digits are A, 0, FF, FE and then the four characters ${x}. The line break inside the
    // quoted reply_hex is folded by YAML to a space, which is skipped like the spaces between the
    // request's digits.
    const auto loaded = vaultcheck::ParseSuiteYaml(
        "steps:\n  - request_hex: \"41 30 FF fe 24 7B 78 7D\"\n    expect: {reply_hex: \"00\n      FF\"}\n");
    const auto* suite = std::get_if<Suite>(&loaded);
    ASSERT_NE(suite, nullptr);
    const auto& step = suite->steps.at(0);
    // Without this mark ${x} would be looked up as a variable, and as nothing captures x the text
    // would be refused.
    EXPECT_TRUE(step.requestBytes);
    EXPECT_EQ(step.request, std::string("A0\xFF\xFE${x}"));
    // The length is given because the first byte is zero, where a plain C string would end.
    EXPECT_EQ(step.expect.replyBytes, std::string("\0\xFF", 2));
}

TEST(RequestLines, MakeAStepOfEachLineWithTheSameExpectations)
{
    vaultcheck::Expectations expect;
    expect.errorCodes = {"00"};
    const auto loaded = vaultcheck::ParseRequestLines("NC\r\n\nNO00\nB2${x}", expect);
    // A variable nobody captures is refused here as in a document.
    const auto* error = std::get_if<SuiteError>(&loaded);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->problem, SuiteProblem::UnknownVariable);
    EXPECT_EQ(error->line, 4);
    EXPECT_EQ(error->column, 1);

    const auto plain = vaultcheck::ParseRequestLines("NC\r\n\nNO00\n", expect);
    const auto* suite = std::get_if<Suite>(&plain);
    ASSERT_NE(suite, nullptr);
    ASSERT_EQ(suite->steps.size(), 2u);
    EXPECT_EQ(suite->steps[0].request, "NC");
    EXPECT_EQ(suite->steps[1].request, "NO00");
    EXPECT_EQ(suite->steps[1].line, 3);
    EXPECT_EQ(suite->steps[1].expect.errorCodes, expect.errorCodes);
    // Empty lines alone leave no step, and that is refused rather than loaded as a suite with
    // nothing to run.
    EXPECT_TRUE(std::holds_alternative<SuiteError>(vaultcheck::ParseRequestLines("\n\n", expect)));
}

// A line past the steps' bound is refused where it stands.
TEST(RequestLines, RefuseALinePastTheStepsBound)
{
    std::string lines;
    for (std::size_t i = 0; i <= vaultcheck::kMaxSuiteSteps; ++i) {
        lines += "NC\n";
    }
    const auto many = vaultcheck::ParseRequestLines(lines, {});
    const auto* error = std::get_if<SuiteError>(&many);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->problem, SuiteProblem::TooManySteps);
    EXPECT_EQ(error->line, static_cast<int>(vaultcheck::kMaxSuiteSteps) + 1);
    // Takes off the last NC and its line break, 3 characters, so that exactly the allowed number
    // of lines is left, and that loads.
    lines.resize(lines.size() - 3);
    EXPECT_TRUE(std::holds_alternative<Suite>(vaultcheck::ParseRequestLines(lines, {})));
}

} // namespace
