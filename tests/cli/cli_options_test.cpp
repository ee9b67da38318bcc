// vaultcheck-cli's options as the parser leaves them: names taken into the
// core's enums (the command type in any case, the rest exactly as
// written), and every other spelling refused with the command line's own
// message, the enums' numbers included.
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "options/cli_help_texts.h"
#include "options/cli_options.h"
#include "options/duration_option.h"
#include "exit_status.h"
#include "language.h"
#include "outcome.h"
#include "tls_version_words.h"
#include "vaultcheck_version.h"
#include "wire_limits.h"

namespace {

using vaultcheck::CommandType;
using vaultcheck::Connection;
using vaultcheck::TlsVersion;
using vaultcheck::cli::Options;
using vaultcheck::cli::OutputFormat;

// Runs the parser on the arguments a user would type after the program's name. The variant holds
// either the options to go on with or, when the run ends inside the parser, its exit status; a
// test must check which before it takes one out.
std::variant<Options, int> parse(std::vector<std::string> args)
{
    // A main function finds the program's name in argv[0] and its arguments after it. Without this
    // entry the first word of a test, such as --type, would stand in the name's place.
    args.insert(args.begin(), "vaultcheck-cli");
    // Pointers into the strings of args, which must not change once they are taken: an insert
    // could move the strings and leave the pointers dangling. That is why the program's name goes
    // in first.
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    // The list carries no null pointer at its end, so the count alone says where it stops:
    // {"--help"} gives 2.
    return vaultcheck::cli::ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// A row and the values it must leave. Each row states all five, even those its arguments don't
// touch, so an option that upsets another's default is caught: Tls13 also expects Trx48, Text, New
// and verify still on.
struct TakenCase {
    const char* name;
    std::vector<std::string> args;
    CommandType type;
    OutputFormat format;
    Connection connection;
    TlsVersion tlsMin;
    bool verify;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing row would be shown as the raw bytes of the struct instead of its
// name.
void PrintTo(const TakenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds nothing to the base; it gives the table a suite name and a parameter type of its own, which
// TEST_P and INSTANTIATE_TEST_SUITE_P both refer to.
class CliOptionsTaken : public testing::TestWithParam<TakenCase> { };

TEST_P(CliOptionsTaken, LeaveTheNamedValues)
{
    const TakenCase& c = GetParam();
    const auto parsed = parse(c.args);
    // Ends the test here if the parser gave a status, since taking Options out of such a variant
    // would throw. The status after << is read only on failure, when the variant does hold an int.
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << "status " << std::get<int>(parsed);
    const Options& options = std::get<Options>(parsed);
    EXPECT_EQ(options.type, c.type);
    EXPECT_EQ(options.format, c.format);
    EXPECT_EQ(options.connection, c.connection);
    // Compared in rows without --tls too, where the settings must still hold their defaults: 1.2
    // as the least version, and the certificate verified.
    EXPECT_EQ(options.tlsSettings.minVersion, c.tlsMin);
    EXPECT_EQ(options.tlsSettings.verify, c.verify);
}

// clang-format off
const TakenCase kTaken[] = {
    {"Defaults", {"127.0.0.1"},
     CommandType::Trx48, OutputFormat::Text, Connection::New, TlsVersion::V1_2, true},
    {"TypeInCapitals", {"--type", "RACAL", "127.0.0.1"},
     CommandType::Racal, OutputFormat::Text, Connection::New, TlsVersion::V1_2, true},
    {"TypeInMixedCase", {"--type", "Cpcc", "127.0.0.1"},
     CommandType::Cpcc, OutputFormat::Text, Connection::New, TlsVersion::V1_2, true},
    {"TypeAsWritten", {"--type", "racal", "127.0.0.1"},
     CommandType::Racal, OutputFormat::Text, Connection::New, TlsVersion::V1_2, true},
    {"JsonKeep", {"--format", "json", "--repeat", "1", "--connection", "keep", "127.0.0.1"},
     CommandType::Trx48, OutputFormat::Json, Connection::Keep, TlsVersion::V1_2, true},
    {"TextNew", {"--format", "text", "--duration", "1", "--connection", "new", "127.0.0.1"},
     CommandType::Trx48, OutputFormat::Text, Connection::New, TlsVersion::V1_2, true},
    {"Tls13", {"--tls", "--tls-min", "1.3", "127.0.0.1"},
     CommandType::Trx48, OutputFormat::Text, Connection::New, TlsVersion::V1_3, true},
    {"Tls12Insecure", {"--tls", "--tls-min", "1.2", "--insecure", "127.0.0.1"},
     CommandType::Trx48, OutputFormat::Text, Connection::New, TlsVersion::V1_2, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, CliOptionsTaken, testing::ValuesIn(kTaken),
                         [](const testing::TestParamInfo<TakenCase>& p) { return p.param.name; });

// Arguments that must end the run. The message leaves out the "vaultcheck-cli: " in front, which
// the test adds, and whatever the parser prints on later lines, which is not compared.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    std::string message; // the parser's first line on standard error
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliOptionsRefused : public testing::TestWithParam<RefusedCase> { };

// Holds each refusal to three things: no options come back, the status is kBadArguments, and the
// first line on standard error is exactly the row's message.
TEST_P(CliOptionsRefused, EndWithBadArgumentsAndTheCommandLinesMessage)
{
    const RefusedCase& c = GetParam();
    // The capture has to start before the parse, which prints the refusal itself, and is ended
    // before the first assertion, so that an early return from the test can't leave standard error
    // captured.
    testing::internal::CaptureStderr();
    const auto parsed = parse(c.args);
    const std::string error = testing::internal::GetCapturedStderr();
    // An assertion rather than an expectation, as the next line takes the int out and would throw
    // if the arguments had been accepted.
    ASSERT_TRUE(std::holds_alternative<int>(parsed));
    EXPECT_EQ(std::get<int>(parsed), vaultcheck::cli::kBadArguments);
    // Cuts the output at its first line break; if there is none, find gives npos and the whole
    // output is compared. For NoAddress the line must be "vaultcheck-cli: ADDRESS is missing".
    EXPECT_EQ(error.substr(0, error.find('\n')), "vaultcheck-cli: " + std::string(c.message));
}

// clang-format off
const RefusedCase kRefused[] = {
    {"UnknownType", {"--type", "iso", "127.0.0.1"}, "--type: not trx48, racal or cpcc: iso"},
    {"TypeByItsNumber", {"--type", "1", "127.0.0.1"}, "--type: not trx48, racal or cpcc: 1"},
    {"FormatInCapitals", {"--format", "JSON", "127.0.0.1"}, "--format: JSON not in {text,json}"},
    {"FieldWithoutCommand", {"--type", "racal", "--field", "A=1", "127.0.0.1"}, "--field needs --command as well"},
    {"UnmatchedReplyPattern", {"--expect-reply", "(", "127.0.0.1"},
     "--expect-reply: not a regular expression (unmatched ( or ), or a repeat (* + ? {) with nothing before it to "
     "repeat): ("},
    {"FormatByItsNumber", {"--format", "1", "127.0.0.1"}, "--format: 1 not in {text,json}"},
    {"ConnectionInCapitals", {"--connection", "KEEP", "127.0.0.1"}, "--connection: KEEP not in {new,keep}"},
    {"ConnectionByItsNumber", {"--connection", "1", "127.0.0.1"}, "--connection: 1 not in {new,keep}"},
    {"TlsVersionByItsNumber", {"--tls", "--tls-min", "1", "127.0.0.1"}, "--tls-min: 1 not in {1.2,1.3}"},
    {"UnknownTlsVersion", {"--tls", "--tls-min", "1.4", "127.0.0.1"}, "--tls-min: 1.4 not in {1.2,1.3}"},
    {"TlsVersionWithoutTls", {"--tls-min", "1.3", "127.0.0.1"}, "--tls-min needs --tls as well"},
    {"NoAddress", {"--type", "racal"}, "ADDRESS is missing"},
    {"ConcurrencyWithoutLoad", {"--concurrency", "4", "127.0.0.1"},
     "--concurrency: only in load mode (with --repeat or --duration)"},
    {"RateWithoutLoad", {"--rate", "100", "127.0.0.1"}, "--rate: only in load mode (with --repeat or --duration)"},
    {"PipelineWithoutLoad", {"--pipeline", "2", "127.0.0.1"},
     "--pipeline: only in load mode (with --repeat or --duration)"},
    {"ConnectionWithoutLoad", {"--connection", "keep", "127.0.0.1"},
     "--connection: only in load mode (with --repeat or --duration)"},
    {"WarmUpWithoutLoad", {"--warmup", "5", "127.0.0.1"}, "--warmup: only in load mode (with --repeat or --duration)"},
    {"MinRateRatioWithoutLoad", {"--rate", "5", "--min-rate-ratio", "0.5", "127.0.0.1"},
     "--rate: only in load mode (with --repeat or --duration)"},
    {"HistogramWithoutLoad", {"--histogram", "h.txt", "127.0.0.1"},
     "--histogram: only in load mode (with --repeat or --duration)"},
    {"PlotWithoutLoad", {"--plot", "p.svg", "127.0.0.1"}, "--plot: only in load mode (with --repeat or --duration)"},
    {"DecodeInLoadMode", {"--type", "racal", "--decode", "--repeat", "5", "127.0.0.1"},
     "--decode: not in load mode, whose report counts RACAL error codes but decodes no reply"},
    {"CommandsInLoadMode", {"--type", "racal", "--commands", "c.json", "--duration", "5", "127.0.0.1"},
     "--commands: not in load mode, whose report counts RACAL error codes but decodes no reply"},
    {"DurationWithUnknownUnit", {"--duration", "5d", "127.0.0.1"},
     "--duration: not a number of seconds, nor one with ms, s, m or h: 5d"},
    {"DurationNegative", {"--duration", "-5s", "127.0.0.1"},
     "--duration: not a number of seconds, nor one with ms, s, m or h: -5s"},
    {"DurationOfZero", {"--duration", "0ms", "127.0.0.1"}, "--duration: not from 1ms to 8760h: 0ms"},
    {"DurationPastAYear", {"--duration", "8761h", "127.0.0.1"}, "--duration: not from 1ms to 8760h: 8761h"},
    {"WarmUpPastAnHour", {"--repeat", "5", "--warmup", "61m", "127.0.0.1"}, "--warmup: not from 0 to 1h: 61m"},
    {"MinRateRatioWithoutRate", {"--repeat", "5", "--min-rate-ratio", "0.5", "127.0.0.1"},
     "--min-rate-ratio needs --rate as well"},
    {"MinRateRatioOfZero", {"--repeat", "5", "--rate", "10", "--min-rate-ratio", "0", "127.0.0.1"},
     "--min-rate-ratio: above 0 and at most 1: 0"},
    {"MinRateRatioAboveOne", {"--repeat", "5", "--rate", "10", "--min-rate-ratio", "1.5", "127.0.0.1"},
     "--min-rate-ratio: above 0 and at most 1: 1.5"},
    {"MinRateRatioNotANumber", {"--repeat", "5", "--rate", "10", "--min-rate-ratio", "most", "127.0.0.1"},
     "--min-rate-ratio: not a number: most"},
    {"RateBelowItsLeast", {"--repeat", "5", "--rate", "0.0009", "127.0.0.1"},
     "--rate: not from 0.001 to 10000000: 0.0009"},
    {"RateAboveItsMost", {"--repeat", "5", "--rate", "10000000.5", "127.0.0.1"},
     "--rate: not from 0.001 to 10000000: 10000000.5"},
    {"HeaderTextWithoutRacal", {"--header-text", "ABCD", "127.0.0.1"}, "--header-text: only with --type racal"},
    {"TrailerTextWithCpcc", {"--type", "cpcc", "--trailer-text", "Z", "127.0.0.1"},
     "--trailer-text: only with --type racal"},
    {"HeaderSeqWithTrx48", {"--type", "trx48", "--header-seq", "127.0.0.1"}, "--header-seq: only with --type racal"},
    {"EmptyCommandsFile", {"--decode", "--commands", "", "127.0.0.1"}, "--commands: an empty file name"},
    {"EmptyCaFile", {"--tls", "--ca-file", "", "127.0.0.1"}, "--ca-file: an empty file name"},
    {"EmptyKeyPassFile", {"--tls", "--cert", "c.pem", "--key", "k.pem", "--key-pass-file", "", "127.0.0.1"},
     "--key-pass-file: an empty file name"},
    {"HeaderSeqWithHeaderText", {"--type", "racal", "--header-seq", "--header-text", "ABCD", "127.0.0.1"},
     "--header-text cannot go with --header-seq"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, CliOptionsRefused, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& p) { return p.param.name; });

// The bounds the help shows are taken, however they are written.
TEST(CliOptions, TakeARateAtEitherBound)
{
    // Three spellings of the least rate and two of the most, so the bounds are compared as numbers
    // and not as text. The rows RateBelowItsLeast and RateAboveItsMost hold the other side, with
    // 0.0009 and 10000000.5.
    for (const char* rate : {"0.001", "0.0010", "1e-3", "10000000", "1e7"}) {
        // The rate comes with --repeat because outside load mode it is refused whatever its value,
        // as RateWithoutLoad shows.
        const auto parsed = parse({"--repeat", "5", "--rate", rate, "127.0.0.1"});
        ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << rate;
        // Exact equality is meant: both sides convert the same text, so the parser must arrive at
        // the very double std::stod gives, with no rounding of its own on the way.
        EXPECT_EQ(std::get<Options>(parsed).rate, std::stod(rate)) << rate;
    }
}

// Arguments and the two flags they must leave. No row expects both flags true, because that pair
// is refused and belongs to kTraceRefused.
struct TraceChoiceCase {
    const char* name;
    std::vector<std::string> args;
    bool verbose;
    bool quiet;
};

void PrintTo(const TraceChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

// What the fill options must leave. The optionals keep "not given" (nullopt) apart from "given but
// empty" (an empty string), which a plain string could not. The args hold only the fill options;
// the test puts the type and the address around them.
struct FillOptionCase {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> header;
    std::optional<std::string> trailer;
    bool sequence;
};

void PrintTo(const FillOptionCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliOptionsTraceChoices : public testing::TestWithParam<TraceChoiceCase> { };

// Single mode here means that no row has --repeat or --duration; with either of them the same
// flags are refused. The json rows show that the output format doesn't stand in their way.
TEST_P(CliOptionsTraceChoices, AreTakenInSingleMode)
{
    const TraceChoiceCase& c = GetParam();
    const auto parsed = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << "status " << std::get<int>(parsed);
    EXPECT_EQ(std::get<Options>(parsed).verbose, c.verbose);
    EXPECT_EQ(std::get<Options>(parsed).quiet, c.quiet);
}

// clang-format off
const TraceChoiceCase kTraceChoices[] = {
    {"Neither", {"127.0.0.1"}, false, false},
    {"VerboseShort", {"-v", "127.0.0.1"}, true, false},
    {"VerboseLongWithJson", {"--verbose", "--format", "json", "127.0.0.1"}, true, false},
    {"QuietShort", {"-q", "127.0.0.1"}, false, true},
    {"QuietLongWithJson", {"--quiet", "--format", "json", "127.0.0.1"}, false, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, CliOptionsTraceChoices, testing::ValuesIn(kTraceChoices),
                         [](const testing::TestParamInfo<TraceChoiceCase>& p) { return p.param.name; });

// A refusal together with the language it must be worded in. The message starts at the option's
// name, so it includes the colon after it, which is a full-width one in the Chinese rows.
struct TraceRefusedCase {
    const char* name;
    std::vector<std::string> args;
    vaultcheck::Language language;
    std::string message;
};

void PrintTo(const TraceRefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

// The language belongs to the whole process, so a test that left it on Chinese would change the
// messages later tests compare. The fixture notes the language before the test and puts it back
// after.
class CliOptionsTraceRefused : public testing::TestWithParam<TraceRefusedCase> {
protected:
    // Restoring here rather than at the end of the test body matters: a failed ASSERT returns from
    // the body at once, but TearDown still runs.
    void TearDown() override { vaultcheck::SetProcessLanguage(saved_); }
    // Read while the fixture is being built, before the body sets the row's language. GoogleTest
    // builds a new fixture for each test, so each one saves what it found.
    const vaultcheck::Language saved_ = vaultcheck::ProcessLanguage();
};

TEST_P(CliOptionsTraceRefused, EndWithBadArgumentsAndAMessageInTheLanguage)
{
    const TraceRefusedCase& c = GetParam();
    // Must come before the parse, which writes the message: set afterwards, it would leave the
    // wording to whatever language was in force.
    vaultcheck::SetProcessLanguage(c.language);
    testing::internal::CaptureStderr();
    const auto parsed = parse(c.args);
    const std::string error = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(std::holds_alternative<int>(parsed));
    EXPECT_EQ(std::get<int>(parsed), vaultcheck::cli::kBadArguments);
    // The program's name and its ASCII colon stay the same in both languages; only what follows is
    // translated. VerboseAndQuietInChinese thus expects "vaultcheck-cli: --quiet：" and then the
    // Chinese reason.
    EXPECT_EQ(error.substr(0, error.find('\n')), "vaultcheck-cli: " + std::string(c.message));
}

constexpr auto kEnglish = vaultcheck::Language::English;
constexpr auto kChinese = vaultcheck::Language::Chinese;

// clang-format off
const TraceRefusedCase kTraceRefused[] = {
    {"VerboseAndQuiet", {"-v", "-q", "127.0.0.1"}, kEnglish, "--quiet: -v and -q cannot be used together"},
    {"VerboseAndQuietInOneWord", {"-vq", "127.0.0.1"}, kEnglish, "--quiet: -v and -q cannot be used together"},
    {"VerboseAndQuietInChinese", {"--verbose", "--quiet", "127.0.0.1"}, kChinese, "--quiet：不能同时使用 -v 和 -q"},
    {"QuietWithDecode", {"--type", "racal", "--decode", "-q", "127.0.0.1"}, kEnglish,
     "--quiet: -q prints the reply only, so it cannot go with --decode"},
    {"VerboseInLoadMode", {"-v", "--repeat", "3", "127.0.0.1"}, kEnglish,
     "--verbose: not in load mode: -v traces a single exchange, and load mode prints its report only"},
    {"QuietInLoadMode", {"-q", "--duration", "1s", "127.0.0.1"}, kEnglish,
     "--quiet: not in load mode: -v traces a single exchange, and load mode prints its report only"},
    {"QuietInLoadModeInChinese", {"-q", "--repeat", "3", "127.0.0.1"}, kChinese,
     "--quiet：负载模式不支持 -v 和 -q：跟踪只针对单次交换，负载模式只输出报告"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, CliOptionsTraceRefused, testing::ValuesIn(kTraceRefused),
                         [](const testing::TestParamInfo<TraceRefusedCase>& p) { return p.param.name; });

// Takes its rows from FillOptionCase, which is declared further up beside the trace choices.
class CliRacalFill : public testing::TestWithParam<FillOptionCase> { };

// The lengths are checked later, with the header and trailer lengths, in
// the field checks' order; the parser keeps the text as written.
TEST_P(CliRacalFill, KeepsTheTextAsWritten)
{
    const FillOptionCase& c = GetParam();
    // The type is fixed to racal because the fill options are refused with any other, as
    // HeaderTextWithoutRacal and TrailerTextWithCpcc show.
    std::vector<std::string> args{"--type", "racal"};
    // The row's options go between the type and the address. NoneGiven inserts nothing, which
    // leaves the plain racal command line and so tests the defaults.
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("127.0.0.1");
    const auto parsed = parse(args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << "status " << std::get<int>(parsed);
    const Options& options = std::get<Options>(parsed);
    // Compares optionals, not only their text: nullopt and an empty string are unequal.
    // EmptyIsGivenNotAbsent would fail if the parser treated an empty --header-text as if it were
    // not there.
    EXPECT_EQ(options.headerText, c.header);
    EXPECT_EQ(options.trailerText, c.trailer);
    EXPECT_EQ(options.headerSequence, c.sequence);
}

// clang-format off
const FillOptionCase kFillOptions[] = {
    {"NoneGiven", {}, std::nullopt, std::nullopt, false},
    {"HeaderAndTrailer", {"--header-text", "HDR1", "--trailer-text", "T"}, "HDR1", "T", false},
    {"BlanksKept", {"--header-text", " A B"}, " A B", std::nullopt, false},
    {"EmptyIsGivenNotAbsent", {"--header-text", ""}, "", std::nullopt, false},
    {"Sequence", {"--header-seq", "--trailer-text", "ZZ"}, std::nullopt, "ZZ", true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, CliRacalFill, testing::ValuesIn(kFillOptions),
                         [](const testing::TestParamInfo<FillOptionCase>& p) { return p.param.name; });

// Durations as typed and the seconds they must become. A 0 stands for an option the row doesn't
// give, so WarmUpInMilliseconds, which uses --repeat, expects a duration of 0.
struct DurationCase {
    const char* name;
    std::vector<std::string> args;
    double duration;
    double warmup;
};

void PrintTo(const DurationCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliOptionsDurations : public testing::TestWithParam<DurationCase> { };

// Every unit ends up as seconds: 1500ms becomes 1.5, 2m becomes 120, 1h becomes 3600, and a
// fraction is taken too, 0.5m becoming 30. A bare 30 means the same as 30s.
TEST_P(CliOptionsDurations, AreTakenAsSeconds)
{
    const DurationCase& c = GetParam();
    std::vector<std::string> args = c.args;
    args.push_back("127.0.0.1");
    const auto parsed = parse(args);
    ASSERT_TRUE(std::holds_alternative<Options>(parsed)) << "status " << std::get<int>(parsed);
    const Options& options = std::get<Options>(parsed);
    // Allows the last few bits to differ, as scaling by a unit's factor may round.
    EXPECT_DOUBLE_EQ(options.duration, c.duration);
    EXPECT_DOUBLE_EQ(options.warmup, c.warmup);
    // Either --duration or --repeat alone is enough for load mode; the last row has only --repeat.
    EXPECT_TRUE(options.loadMode());
}

// clang-format off
const DurationCase kDurations[] = {
    {"BareSeconds", {"--duration", "30"}, 30, 0},
    {"Seconds", {"--duration", "30s"}, 30, 0},
    {"Milliseconds", {"--duration", "1500ms"}, 1.5, 0},
    {"Minutes", {"--duration", "2m", "--warmup", "10s"}, 120, 10},
    {"Hours", {"--duration", "1h", "--warmup", "0.5m"}, 3600, 30},
    {"WarmUpInMilliseconds", {"--repeat", "5", "--warmup", "250ms"}, 0, 0.25},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, CliOptionsDurations, testing::ValuesIn(kDurations),
                         [](const testing::TestParamInfo<DurationCase>& p) { return p.param.name; });

// The parser prints the help itself and hands back a status, so a caller must go by which
// alternative the variant holds. A 0 here means that the run is over, not that it may go on.
TEST(CliOptions, HelpEndsTheRunWithStatusZero)
{
    // Help goes to standard output, unlike the refusals, so this is the stream captured.
    testing::internal::CaptureStdout();
    const auto parsed = parse({"--help"});
    const std::string help = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(std::holds_alternative<int>(parsed));
    EXPECT_EQ(std::get<int>(parsed), 0);
    // The enum options show their defaults by name.
    EXPECT_NE(help.find("--type TEXT:trx48|racal|cpcc=trx48"), std::string::npos) << help;
    // The words and defaults shown must be the ones the parser takes: new, text and 1.2 here are
    // what the row Defaults expects as New, Text and V1_2.
    EXPECT_NE(help.find("--connection TEXT:{new,keep}=new"), std::string::npos) << help;
    EXPECT_NE(help.find("--format TEXT:{text,json}=text"), std::string::npos) << help;
    EXPECT_NE(help.find("--tls-min TEXT:{1.2,1.3}=1.2"), std::string::npos) << help;
    // Integers show as integers, though the field rules read them as text;
    // a limit as a duration.
    for (const char* shown : {"-p,--port INT=6666", "--header INT=8", "--trailer INT=0", "-t,--timeout DURATION=15s"}) {
        // Prints the missing piece and then the whole help, since "not found" alone would not say
        // what stands there instead.
        EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
    }
}

// -h among other letters is the help as --help prints it, every group of
// options and the exit statuses in it.
TEST(CliOptions, HelpAmongLettersIsTheWholeHelp)
{
    // Two captures, one after the other. GoogleTest allows only one of standard output at a time,
    // so the first has to be read, which ends it, before the second starts.
    testing::internal::CaptureStdout();
    const auto parsed = parse({"--help"});
    const std::string whole = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // One word holding -v and -h. Help wins over the other letter, and the missing address is not
    // complained of.
    const auto lettered = parse({"-vh"});
    const std::string help = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(std::holds_alternative<int>(lettered));
    EXPECT_EQ(std::get<int>(lettered), 0);
    EXPECT_EQ(help, whole);
    // Equality alone would also hold if both helps had lost the same part, so one piece from each
    // of several groups is looked for as well.
    for (const char* shown : {"--concurrency", "--ca-file", "--header-text", "--expect-error", "Exit status:"}) {
        EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
    }
}

// The exit statuses as a table, one line each in order, every outcome's
// status among them.
TEST(CliOptions, HelpListsTheExitStatusesInOrder)
{
    // Reads the table back out of the printed help: it finds the heading, takes the lines up to
    // the first empty one, and collects the number at the start of each entry.
    testing::internal::CaptureStdout();
    parse({"--help"});
    const std::string help = testing::internal::GetCapturedStdout();
    const auto table = help.find("Exit status:\n");
    ASSERT_NE(table, std::string::npos) << help;
    // 13 is the length of the heading searched for above, 12 characters and its line break. The
    // two must change together, or the first line read would start in the wrong place.
    std::istringstream lines(help.substr(table + 13));
    std::vector<int> statuses;
    std::string line;
    // The table ends at an empty line or at the end of the help, so an empty line within it would
    // hide the entries below from the checks.
    while (std::getline(lines, line) && !line.empty()) {
        EXPECT_LE(line.size(), 92u) << line;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the line begins with seven blanks. Such a line carries on the text of the entry
        // above and has no status of its own.
        if (line.rfind("       ", 0) != 0) { // not a wrapped line
            // Skips blanks in front and stops after the digits, so the description is ignored. A
            // line that starts with no number makes it throw, which fails the test.
            statuses.push_back(std::stoi(line));
        }
    }
    EXPECT_TRUE(std::is_sorted(statuses.begin(), statuses.end()));
    // Being sorted still allows repeats: 0, 1, 1, 2 passes the check above and fails here. Looking
    // at neighbours is enough because equal values in a sorted list lie side by side.
    EXPECT_EQ(std::adjacent_find(statuses.begin(), statuses.end()), statuses.end()) << "one line a status";
    // Walks the core's own table, so an outcome given a new exit status fails here until the help
    // lists it. Outcomes that share a status need only one line.
    for (const auto& info : vaultcheck::kOutcomes) {
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), info.exitStatus), statuses.end()) << info.name;
    }
    // These must be listed whatever kOutcomes holds.
    for (const int status : {0, 1, 7, 8, 130, 143}) {
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), status), statuses.end()) << status;
    }
}

TEST(CliOptions, VersionEndsTheRunWithStatusZero)
{
    testing::internal::CaptureStdout();
    const auto parsed = parse({"--version"});
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(std::holds_alternative<int>(parsed));
    EXPECT_EQ(std::get<int>(parsed), 0);
    // The version, then one line a fact of the build, each with a value.
    std::vector<std::string> lines;
    // Splits by hand where std::getline would accept a last line without a line break. With
    // "ab\nc\n" the starts are 0 and 3, and the loop stops at 5, the size.
    for (std::size_t from = 0; from < said.size();) {
        const std::size_t end = said.find('\n', from);
        // Has to end the test, not just note the failure: npos + 1 wraps round to 0, and the loop
        // would start over for ever.
        ASSERT_NE(end, std::string::npos) << "every line ends";
        lines.push_back(said.substr(from, end - from));
        from = end + 1;
    }
    ASSERT_EQ(lines.size(), 5u) << said;
    EXPECT_EQ(lines[0], "vaultcheck-cli " VAULTCHECK_VERSION);
    const char* const labels[] = {"built with ", "TLS: ", "dialog: ", "YAML suites: "};
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        EXPECT_TRUE(lines[i + 1].starts_with(labels[i])) << lines[i + 1];
        // Each label ends in a blank, so a longer line has at least one character after it: "TLS:
        // " alone is 5 long and fails.
        EXPECT_GT(lines[i + 1].size(), std::string_view(labels[i]).size()) << lines[i + 1];
    }
}

// The help writes its ranges out as words; they must say the bounds the
// checks take.
struct ShownRangeCase {
    // Names the row in a failure message, as these cases run in a loop within one test.
    const char* name;
    vaultcheck::Bilingual text;
    std::int32_t least;
    std::int32_t most;
};

TEST(CliOptions, HelpSaysTheRangesTheChecksTake)
{
    namespace help = vaultcheck::cli::help;
    // The numbers come from the constants of wire_limits.h, so moving a bound without rewording
    // the help in both languages fails here.
    const ShownRangeCase cases[] = {
        {"port", help::kPort, vaultcheck::kPortLeast, vaultcheck::kPortMost},
        {"header", help::kHeader, vaultcheck::kFrameLengthLeast, vaultcheck::kFrameLengthMost},
        {"trailer", help::kTrailer, vaultcheck::kFrameLengthLeast, vaultcheck::kFrameLengthMost},
    };
    for (const ShownRangeCase& c : cases) {
        const std::string least = std::to_string(c.least);
        const std::string most = std::to_string(c.most);
        // The comma and blank in front pin the whole first number. With a least of 0, a text
        // ending in "10 to 99" would otherwise pass for "0 to 99".
        EXPECT_TRUE(c.text.en.ends_with(", " + least + " to " + most)) << c.name << ": " << c.text.en;
        EXPECT_TRUE(c.text.zh.ends_with("，" + least + " 到 " + most)) << c.name << ": " << c.text.zh;
    }
    // This text is nothing but the range, so it is compared whole, where the ones above are only
    // checked at their end.
    EXPECT_EQ(std::string(vaultcheck::cli::kLimitRange.shown.en),
              "0 to " + std::to_string(vaultcheck::kTimeLimitMostSeconds) + "s");
    EXPECT_EQ(std::string(vaultcheck::cli::kLimitRange.shown.zh),
              "0到" + std::to_string(vaultcheck::kTimeLimitMostSeconds) + "s");
}

// The help's text has to end with the list as TlsVersionsListed gives it, in both languages: a
// version missing from the text, or put in another order, fails.
TEST(CliOptions, HelpNamesEveryTlsVersionTaken)
{
    const vaultcheck::ListedWords listed = vaultcheck::TlsVersionsListed();
    const vaultcheck::Bilingual& text = vaultcheck::cli::help::kTlsMin;
    EXPECT_TRUE(text.en.ends_with(", " + listed.en)) << text.en;
    EXPECT_TRUE(text.zh.ends_with("，" + listed.zh)) << text.zh;
}

} // namespace
