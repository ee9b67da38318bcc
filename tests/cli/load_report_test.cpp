// The load report as vaultcheck-cli prints it, from reports made by hand so
// every figure is known: the connection mode and TLS in the text's first
// line, the handshake rate for a connection per exchange only, failures by
// outcome with their causes, stray replies beside the replies, thresholds
// with their values, error codes when there are any (their bytes escaped),
// a line when no exchange was made, and the JSON object's parts, with
// error_codes for RACAL alone.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "report/json/load_report_json.h"
#include "report/text/load_report_text.h"

namespace {

using vaultcheck::Connection;
using vaultcheck::LoadReport;
using vaultcheck::Outcome;

// Stores one outcome's count and recounts the exchanges from every outcome, so calls may come in
// any order and a second call for one outcome replaces the first. The sum knows nothing of
// abandoned requests: a test that adds those to exchanges has to do so after its last call here,
// or the recount drops them.
void set(LoadReport& report, Outcome outcome, std::uint64_t count)
{
    report.outcomes[static_cast<std::size_t>(outcome)] = count;
    // Starting again from 0 keeps repeated calls from adding up: with 8 replies and then 2 failed
    // connects the total is 10, where a running sum would give 18.
    report.exchanges = 0;
    for (const std::uint64_t each : report.outcomes) {
        report.exchanges += each;
    }
}

// 10 exchanges in 2 s over 3 workers, 8 replied, every latency 100 us.
LoadReport report(Connection connection, bool tls)
{
    // The figures are plain fields filled one by one and have to agree with each other by hand. A
    // test that changes one of them afterwards leaves the rest as they were.
    LoadReport r;
    r.workers = 3;
    r.connection = connection;
    r.tls = tls;
    // A connection per exchange opens one for each that did not fail to
    // connect.
    r.connectionsOpened = connection == Connection::Keep ? 4 : 8;
    // Kept beside the ConnectFailed outcome and not derived from it, so the 2 here and the 2 given
    // to set() below have to be changed together.
    r.connectFailures = 2;
    // Over TLS each opened connection counts as one handshake, 4 or 8 by the mode; without TLS
    // there are none.
    r.handshakes = tls ? r.connectionsOpened : 0;
    set(r, Outcome::Reply, 8);
    set(r, Outcome::ConnectFailed, 2);
    // The rates are written out, not computed: 8 replies in 2 s make a rate of 4, and all 10
    // exchanges in 2 s an achieved rate of 5. The two differ so that a test can tell which one was
    // printed.
    r.seconds = 2;
    r.rate = 4;
    r.achievedRate = 5;
    // One sample for each of the 8 replies; the 2 failed connects leave no latency behind.
    for (int i = 0; i < 8; ++i) {
        r.latency.record(100);
    }
    // One entry for each of the 2 seconds, adding up to the 8 replies.
    r.timeline = {5, 3};
    return r;
}

// A closed loop of 10 exchanges; RACAL with its header and trailer, or
// CPCC; a floor on the rate when minRateRatio is set.
vaultcheck::LoadSetup setup(bool racal, double minRateRatio = 0)
{
    // The repeat and concurrency below match the 10 exchanges and 3 workers of report(). Nothing
    // here sets a rate, a duration or the connection mode, so those keep their defaults.
    vaultcheck::LoadSetup s;
    s.address = "127.0.0.1";
    s.port = racal ? 6667 : 6668;
    s.type = racal ? vaultcheck::CommandType::Racal : vaultcheck::CommandType::Cpcc;
    s.headerLength = racal ? 4 : 0;
    s.trailerLength = racal ? 2 : 0;
    s.options.repeat = 10;
    s.options.concurrency = 3;
    // Given in milliseconds, and read back in seconds as the 5.0 of the JSON config's timeout.
    s.replyLimit = std::chrono::milliseconds(5000);
    // 0 means that no floor was asked for, which the JSON config shows as a null min_rate_ratio.
    s.minRateRatio = minRateRatio;
    return s;
}

// One way of connecting, with the whole first line the text must open with and whether a rate of
// handshakes follows further down.
struct ModeCase {
    const char* name;
    Connection connection;
    bool tls;
    std::string firstLine;
    bool handshakeRate; // a line of connections per second
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct. It has to stay in the same namespace as the type to be
// found.
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Empty because the tests need no shared state: the class only ties the parameter type to the
// suite's name.
class LoadReportModes : public testing::TestWithParam<ModeCase> { };

// The first line is compared whole, so an addition to it fails the test as well. The rate line is
// compared as present or absent against the flag, which also catches it appearing for kept-open
// connections.
TEST_P(LoadReportModes, TextNamesHowTheRunConnected)
{
    const ModeCase& c = GetParam();
    const std::string text = vaultcheck::FormatLoadReport(report(c.connection, c.tls));
    EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
    // The 4.000 is 8 opened connections over 2 s.
    EXPECT_EQ(text.find("connections (handshakes) per second: 4.000\n") != std::string::npos, c.handshakeRate) << text;
}

// The setup is the same in each case, so the differences expected here can only come from the
// report.
TEST_P(LoadReportModes, JsonNamesHowTheRunConnected)
{
    const ModeCase& c = GetParam();
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(report(c.connection, c.tls), setup(false)));
    EXPECT_EQ(json["connection"], c.connection == Connection::Keep ? "keep" : "new");
    EXPECT_EQ(json["connections_opened"], c.connection == Connection::Keep ? 4 : 8);
    EXPECT_EQ(json["connect_failures"], 2);
    // Wrapping the 0 gives both arms of the conditional the same type, a JSON value.
    EXPECT_EQ(json["tls_handshakes"], c.tls ? json["connections_opened"] : nlohmann::json(0));
    EXPECT_EQ(json["tls"], c.tls);
}

// The line is matched from one line break to the next. Without TLS it must therefore end right
// after the connect failures, with no count of 0 handshakes.
TEST_P(LoadReportModes, TextCountsConnectionsAndHandshakesOverTls)
{
    const ModeCase& c = GetParam();
    const std::string text = vaultcheck::FormatLoadReport(report(c.connection, c.tls));
    const std::string opened = c.connection == Connection::Keep ? "4" : "8";
    EXPECT_NE(text.find("\nconnections: opened " + opened + ", connect failures 2" +
                        (c.tls ? ", TLS handshakes " + opened : std::string()) + "\n"),
              std::string::npos)
        << text;
}

// Both connection modes, each with and without TLS. The first line gives the number of connections
// for kept-open ones alone, and the handshake rate depends on the mode and not on TLS.
const ModeCase kModes[] = {
    {"ConnectionPerExchange", Connection::New, false,
     "exchanges: 10 in 2.000 s over 3 workers, a connection per exchange", true},
    {"ConnectionPerExchangeOverTls", Connection::New, true,
     "exchanges: 10 in 2.000 s over 3 workers, a connection per exchange over TLS", true},
    {"KeptOpen", Connection::Keep, false, "exchanges: 10 in 2.000 s over 3 workers, 4 kept-open connections", false},
    {"KeptOpenOverTls", Connection::Keep, true,
     "exchanges: 10 in 2.000 s over 3 workers, 4 kept-open connections over TLS", false},
};

// The case names become part of the test names, so GoogleTest needs them unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, LoadReportModes, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<ModeCase>& p) { return p.param.name; });

TEST(LoadReportText, CountsRepliesAndEachFailureApart)
{
    // A third outcome on top of the usual two brings the exchanges to 11, while the rate stays at
    // the 4 set by hand.
    LoadReport r = report(Connection::New, false);
    set(r, Outcome::ReplyIncomplete, 1);
    const std::string text = vaultcheck::FormatLoadReport(r);
    EXPECT_NE(text.find("\nreplies: 8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nfailures: connect failed 2, reply incomplete 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nreplies per second: 4.000\n"), std::string::npos) << text;
    // Latencies are recorded in microseconds and printed in milliseconds, so 100 reads 0.100. All
    // samples are equal, which makes every percentile the same figure.
    EXPECT_NE(text.find("\nlatency (ms): min 0.100  p50 0.100  p90 0.100  p99 0.100  p99.9 0.100  max 0.100\n"),
              std::string::npos)
        << text;
}

// Strays are no exchanges: said beside the replies, only when there were any.
TEST(LoadReportText, SaysStrayRepliesBesideTheRepliesWhenThereAreAny)
{
    // Checked first without strays: the replies line must then end straight after the 8, with no
    // empty bracket.
    LoadReport r = report(Connection::Keep, false);
    EXPECT_NE(vaultcheck::FormatLoadReport(r).find("\nreplies: 8\n"), std::string::npos);
    // Only the stray count changes. The exchanges are not recounted, and the replies must still
    // read 8.
    r.strayReplies = 3;
    const std::string text = vaultcheck::FormatLoadReport(r);
    EXPECT_NE(text.find("\nreplies: 8 (stray replies, answering no request in flight: 3)\n"), std::string::npos)
        << text;
    // The failures that follow are the exchanges', the strays not among them.
    EXPECT_NE(text.find("\nreplies: 8 (stray replies, answering no request in flight: 3)\n"
                        "failures: connect failed 2\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(nlohmann::json::parse(vaultcheck::LoadReportJson(r, setup(true)))["stray_replies"], 3);
}

// The outcomes to set with the causes of each, and what both formats must make of them. Cause
// names are spelt with underscores here and in the JSON, and with blanks in the text, as in
// timed_out and "timed out".
struct CausesCase {
    const char* name;
    std::vector<std::pair<Outcome, std::map<std::string, std::uint64_t>>> failed;
    std::uint64_t abandoned;
    std::string line;
    nlohmann::json json;
};

void PrintTo(const CausesCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadReportCauses : public testing::TestWithParam<CausesCase> { };

// Each outcome the run had, with its causes beside it: a port where nothing
// listens reads as connects refused, not as requests refused.
TEST_P(LoadReportCauses, StandBesideTheirOutcome)
{
    // Built from an empty report and not from report(), whose 2 failed connects would show up in
    // every expected line.
    const CausesCase& c = GetParam();
    LoadReport r;
    r.workers = 1;
    set(r, Outcome::Reply, 5);
    for (const auto& [outcome, causes] : c.failed) {
        // An outcome's count is the sum of its causes, so the two cannot disagree: 5 timed out and
        // 3 closed make 8 failed exchanges. An outcome listed without causes is counted as 1,
        // since a count of 0 would leave no failure to print.
        std::uint64_t count = 0;
        for (const auto& [cause, each] : causes) {
            count += each;
        }
        set(r, outcome, count == 0 ? 1 : count);
        r.causes[static_cast<std::size_t>(outcome)] = causes;
    }
    r.abandoned = c.abandoned;
    // Added after the loop because set() recounts the exchanges from the outcomes alone. The
    // stalled case ends with 5 replies, 8 failures and 2 abandoned, 15 in all.
    r.exchanges += c.abandoned;
    const std::string text = vaultcheck::FormatLoadReport(r);
    // The line breaks on both sides make this a match of the whole line, so a cause too many fails
    // as well.
    EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(r, setup(false)));
    EXPECT_EQ(json["causes"], c.json);
}

// The stalled case lists timed_out first but expects closed first in the text, the name order in
// which a std::map is walked. Abandoned requests are named in the text's failures but have no
// entry among the JSON causes. An outcome without a cause gets no brackets in the text and no
// entry in the JSON, and with no causes at all the JSON holds an empty object, not null.
const CausesCase kCauses[] = {
    {"DownPort", {{Outcome::ConnectFailed, {{"refused", 100}}}}, 0, "failures: connect failed 100 (refused 100)",
     nlohmann::json::parse(R"({"connect_failed": {"refused": 100}})")},
    {"Stall",
     {{Outcome::ExchangeFailed, {{"timed_out", 5}, {"closed", 3}}}},
     2,
     "failures: exchange failed 8 (closed 3, timed out 5), abandoned 2",
     nlohmann::json::parse(R"({"exchange_failed": {"timed_out": 5, "closed": 3}})")},
    {"TwoOutcomes",
     {{Outcome::ConnectFailed, {{"certificate_not_trusted", 1}}}, {Outcome::ExchangeFailed, {{"reset", 2}}}},
     0,
     "failures: connect failed 1 (certificate not trusted 1), exchange failed 2 (reset 2)",
     nlohmann::json::parse(R"({"connect_failed": {"certificate_not_trusted": 1}, "exchange_failed": {"reset": 2}})")},
    {"ReplyWithoutACause", {{Outcome::ReplyTooShort, {}}}, 0, "failures: reply too short 1", nlohmann::json::object()},
    {"NoneFailed", {}, 0, "failures: none", nlohmann::json::object()},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadReportCauses, testing::ValuesIn(kCauses),
                         [](const testing::TestParamInfo<CausesCase>& p) { return p.param.name; });

TEST(LoadReportJson, CarriesTheFiguresOfEachSecondSent)
{
    LoadReport r = report(Connection::Keep, false);
    // Both failures fall in the first second; the 0 for the second one must still be written, so
    // that positions in the array keep standing for seconds.
    r.sentFailureTimeline = {2, 0};
    // The second entry has no replies, and the JSON must give null for it where zeros would read
    // as measured latencies.
    r.latencyTimeline = {{.replies = 5, .p50 = 100, .p99 = 900, .max = 1000}, {}};
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(r, setup(false)));
    // A braced list of plain numbers builds a JSON array.
    EXPECT_EQ(json["sent_failure_timeline"], (nlohmann::json{2, 0}));
    EXPECT_EQ(json["latency_timeline_us"],
              nlohmann::json::parse(R"([{"replies": 5, "p50": 100.0, "p99": 900.0, "max": 1000.0}, null])"));
}

// Turns expressions into verdicts through the real parser and judge, so the tests of both formats
// start from what a user would type.
std::vector<vaultcheck::cli::ThresholdVerdict> judged(const LoadReport& r, const std::vector<std::string>& expressions)
{
    std::vector<vaultcheck::cli::Threshold> thresholds;
    for (const std::string& expression : expressions) {
        // std::get throws when the parser returned a refusal, so a mistyped expression fails its
        // test and is not passed over.
        thresholds.push_back(std::get<vaultcheck::cli::Threshold>(vaultcheck::cli::ParseThreshold(expression)));
    }
    return vaultcheck::cli::JudgeThresholds(r, thresholds);
}

// Each threshold is named with its value, and a missed one with its limit
// too; none given, no heading.
TEST(LoadReportText, NamesEachThresholdWithItsValueAndLimit)
{
    const LoadReport r = report(Connection::New, false);
    // Formatted without verdicts there must be no trace of thresholds, not even a count of 0.
    EXPECT_EQ(vaultcheck::FormatLoadReport(r).find("thresholds"), std::string::npos);
    // From the figures of report(): a p99 of 100 us is not below 50, a rate of 4 meets "at least
    // 4", and 2 failures in 10 exchanges are 20%, not below 10%. That leaves 1 of 3 met, listed in
    // the order given.
    const std::string text = vaultcheck::FormatLoadReport(r, 0.99, judged(r, {"p99<50us", "rate>=4", "failures<10%"}));
    EXPECT_NE(text.find("\nthresholds: 1 of 3 met\n"
                        "  p99<50us: missed: p99 100 \u00b5s, limit < 50.0 \u00b5s\n"
                        "  rate>=4: met (rate 4.0/s)\n"
                        "  failures<10%: missed: failures 20%, limit < 10%\n"),
              std::string::npos)
        << text;
}

TEST(LoadReportText, SaysWhenAThresholdHadNothingToMeasure)
{
    // Only failed connects, so there is no latency to take a maximum of. The threshold must then
    // count as missed and say why, since passing it would make a dead HSM look fast.
    LoadReport r;
    r.workers = 1;
    set(r, Outcome::ConnectFailed, 5);
    const std::string text = vaultcheck::FormatLoadReport(r, 0.99, judged(r, {"max<1s"}));
    EXPECT_NE(text.find("\n  max<1s: missed: max nothing measured, limit < 1.00 s\n"), std::string::npos) << text;
}

TEST(LoadReportJson, CarriesEachThresholdsVerdict)
{
    const LoadReport r = report(Connection::New, false);
    // Without thresholds the field stays as an empty array, so a reader can loop over it without a
    // check.
    const auto none = nlohmann::json::parse(vaultcheck::LoadReportJson(r, setup(false)));
    EXPECT_EQ(none["thresholds"], nlohmann::json::array());
    const auto json =
        nlohmann::json::parse(vaultcheck::LoadReportJson(r, setup(false), judged(r, {"p99<50us", "failures<=2"})));
    // Limits and values are plain numbers with the unit beside them. The failures are a count here
    // because the limit has no percent sign, and 2 against "at most 2" is met.
    EXPECT_EQ(json["thresholds"], nlohmann::json::parse(R"([
        {"expression": "p99<50us", "metric": "p99", "comparison": "<", "limit": 50.0, "unit": "us",
         "value": 100.0, "met": false},
        {"expression": "failures<=2", "metric": "failures", "comparison": "<=", "limit": 2.0, "unit": "count",
         "value": 2.0, "met": true}])"));
}

TEST(LoadReportText, ListsErrorCodesOnlyWhenThereAreAny)
{
    LoadReport r = report(Connection::New, false);
    EXPECT_EQ(vaultcheck::FormatLoadReport(r).find("error codes"), std::string::npos);
    // Given out of order on purpose: the text must list 00 before 15.
    r.errorCodes = {{"15", 3}, {"00", 5}};
    const std::string text = vaultcheck::FormatLoadReport(r);
    // Taking everything from the last "error codes" to the end also checks that this is the
    // report's final line.
    EXPECT_EQ(text.substr(text.rfind("error codes")), "error codes: 00 5 15 3\n");
}

// The bytes as the peer sent them, and the form they must take in the text.
struct EscapedCodeCase {
    const char* name;
    std::string code;
    std::string shown;
};

void PrintTo(const EscapedCodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadReportCodeBytes : public testing::TestWithParam<EscapedCodeCase> { };

// An error code is the HSM's bytes: in the text, whatever reads it, no
// control byte or line break of the peer's acts or forges a line.
TEST_P(LoadReportCodeBytes, AreEscapedInTheText)
{
    const EscapedCodeCase& c = GetParam();
    LoadReport r = report(Connection::New, false);
    r.errorCodes = {{c.code, 2}};
    const std::string text = vaultcheck::FormatLoadReport(r);
    // The comparison runs to the end of the text, so a raw line break let through from the code
    // would change the result and fail.
    EXPECT_EQ(text.substr(text.rfind("error codes")), "error codes: " + c.shown + " 2\n");
}

// The escape case is written as two literals because C++ would read the c as one more hex digit of
// \x1b. Backslashes are doubled, so a code holding a literal \x cannot pass for an escaped byte.
// Bytes outside ASCII are escaped one by one even where they form valid UTF-8: C2 9B is a control
// character to some terminals.
const EscapedCodeCase kCodeBytes[] = {
    {"Printable", "15", "15"},
    {"Escape",
     "\x1b"
     "c",
     "\\x1bc"},
    {"LineBreak", "\r\n", "\\x0d\\x0a"},
    {"Backslash", "\\x", "\\\\x"},
    {"Utf8", "\xc3\xa9", "\\xc3\\xa9"},
    {"C1Control", "\xc2\x9b", "\\xc2\\x9b"},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadReportCodeBytes, testing::ValuesIn(kCodeBytes),
                         [](const testing::TestParamInfo<EscapedCodeCase>& p) { return p.param.name; });

TEST(LoadReportText, SaysWhenNoExchangeWasMade)
{
    // No outcome is set, so there is nothing to count. The second half checks the other direction,
    // that a run with exchanges does not get this line.
    LoadReport none;
    none.workers = 1;
    const std::string text = vaultcheck::FormatLoadReport(none);
    EXPECT_NE(text.find("\nno exchange was made in the time given"), std::string::npos) << text;
    const std::string some = vaultcheck::FormatLoadReport(report(Connection::New, false));
    EXPECT_EQ(some.find("no exchange"), std::string::npos) << some;
}

// Whether the run was cut short, which both formats must show in their own way.
struct InterruptedCase {
    const char* name;
    bool stopped;
};

void PrintTo(const InterruptedCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadReportInterrupted : public testing::TestWithParam<InterruptedCase> { };

TEST_P(LoadReportInterrupted, IsMarkedInTextAndJson)
{
    const InterruptedCase& c = GetParam();
    LoadReport r = report(Connection::Keep, false);
    r.stopped = c.stopped;
    const std::string text = vaultcheck::FormatLoadReport(r);
    // Matches the beginning of the line only, so the words after it may change. The flag is
    // compared both ways: a run that reached its end must not have the line.
    EXPECT_EQ(text.find("\ninterrupted: the run was stopped early") != std::string::npos, c.stopped) << text;
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(r, setup(false)));
    // The JSON field is there in both cases, as true or false, unlike the line in the text.
    EXPECT_EQ(json["interrupted"], c.stopped);
}

const InterruptedCase kInterrupted[] = {{"Stopped", true}, {"RanToItsEnd", false}};

INSTANTIATE_TEST_SUITE_P(Table, LoadReportInterrupted, testing::ValuesIn(kInterrupted),
                         [](const testing::TestParamInfo<InterruptedCase>& p) { return p.param.name; });

// Connects that all failed: no reply, so no latency, rather than zeros
// that would read as a fast HSM.
TEST(LoadReportLatency, IsNotAvailableWithoutAReply)
{
    LoadReport r;
    r.workers = 1;
    set(r, Outcome::ConnectFailed, 5);
    r.connectFailures = 5;
    const std::string text = vaultcheck::FormatLoadReport(r);
    EXPECT_NE(text.find("\nlatency (ms): n/a\n"), std::string::npos) << text;
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(r, setup(false)));
    // Asked before the value is read: operator[] on a const JSON object is undefined for a key
    // that is absent. The field has to exist and be null, not be left out.
    EXPECT_TRUE(json.contains("latency_us"));
    EXPECT_TRUE(json["latency_us"].is_null()) << json;
}

TEST(LoadReportJson, CarriesEveryFigure)
{
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(report(Connection::New, false), setup(false)));
    EXPECT_EQ(json["exchanges"], 10);
    EXPECT_EQ(json["seconds"], 2.0);
    EXPECT_EQ(json["rate"], 4.0);
    EXPECT_EQ(json["workers"], 3);
    // Walks the full table of outcomes, so those that never occurred are checked to be present
    // with a 0, and an outcome added to the table is covered without a change here.
    for (const auto& info : vaultcheck::kOutcomes) {
        const std::uint64_t want = info.outcome == Outcome::Reply ? 8 : info.outcome == Outcome::ConnectFailed ? 2 : 0;
        EXPECT_EQ(json["outcomes"][std::string(info.name)], want) << info.name;
    }
    // A braced list of name and value pairs builds a JSON object. The figures stay in microseconds
    // here, where the text has milliseconds, and the 99.9th percentile is named p999.
    EXPECT_EQ(json["latency_us"],
              (nlohmann::json{
                  {"min", 100.0}, {"p50", 100.0}, {"p90", 100.0}, {"p99", 100.0}, {"p999", 100.0}, {"max", 100.0}}));
    EXPECT_EQ(json["timeline"], (nlohmann::json{5, 3}));
    EXPECT_EQ(json["abandoned"], 0);
    EXPECT_EQ(json["slots_not_sent"], 0);
    EXPECT_EQ(json["achieved_rate"], 5.0);
    // report() sets no requested rate, which makes the run a closed loop: no rate was asked for
    // and there is no schedule to lag behind, so both are null and not 0.
    EXPECT_TRUE(json["requested_rate"].is_null()) << "closed loop";
    EXPECT_TRUE(json["schedule_lag_us"].is_null()) << "closed loop";
    EXPECT_EQ(json["rate_below_requested"], false);
}

// An open loop asked for 400 per second that sent 300 per second, the
// rest of its slots passed by the clock, each request 250 us behind its
// slot, one 2 ms behind; 2 requests in flight at the end got no reply.
LoadReport behindSchedule()
{
    LoadReport r = report(Connection::Keep, false);
    // A requested rate other than 0 is what marks the run as an open loop. Over the report's 2 s,
    // 400 per second are 800 slots and 300 per second are 600 sent, which leaves the 200 not sent.
    r.requestedRate = 400;
    r.achievedRate = 300;
    r.slotsNotSent = 200;
    r.abandoned = 2;
    // Abandoned requests count as exchanges though they have no outcome, so they are added by hand
    // after report() has done its recount: 10 and 2 make 12.
    r.exchanges += 2;
    // Nine samples of 250 and one of 2000 pull the percentiles apart: the median is 250, while the
    // 99th percentile of 10 samples is already the largest.
    for (int i = 0; i < 9; ++i) {
        r.scheduleLag.record(250);
    }
    r.scheduleLag.record(2000);
    return r;
}

TEST(LoadReportText, GivesTheRatesAndTheScheduleLagOfAnOpenLoop)
{
    const std::string text = vaultcheck::FormatLoadReport(behindSchedule());
    // Abandoned requests stand last among the failures, after those that have an outcome.
    EXPECT_NE(text.find("\nfailures: connect failed 2, abandoned 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nrequests per second: requested 400.000, achieved 300.000; slots not sent 200\n"),
              std::string::npos)
        << text;
    // Each figure picks its own unit: 250 stays in microseconds and 2000 becomes 2.00 ms on the
    // same line.
    EXPECT_NE(text.find("\nschedule lag: p50 250 \u00b5s  p99 2.00 ms  max 2.00 ms\n"), std::string::npos) << text;
}

TEST(LoadReportText, GivesTheAchievedRateAloneForAClosedLoop)
{
    const std::string text = vaultcheck::FormatLoadReport(report(Connection::New, false));
    // The line must end after the achieved rate, with no requested rate of 0 and no slots.
    EXPECT_NE(text.find("\nrequests per second: achieved 5.000\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("schedule lag"), std::string::npos) << text;
}

TEST(LoadReportJson, CarriesTheRatesAndTheScheduleLagOfAnOpenLoop)
{
    // The setup passed in asks for no rate, so the 400 expected next can only come from the
    // report.
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(behindSchedule(), setup(false)));
    EXPECT_EQ(json["requested_rate"], 400.0);
    EXPECT_EQ(json["achieved_rate"], 300.0);
    EXPECT_EQ(json["slots_not_sent"], 200);
    EXPECT_EQ(json["abandoned"], 2);
    EXPECT_EQ(json["exchanges"], 12);
    EXPECT_EQ(json["schedule_lag_us"], (nlohmann::json{{"p50", 250.0}, {"p99", 2000.0}, {"max", 2000.0}}));
}

// A pair of rates with the share of the requested one that must be reached, and whether falling
// short is to be reported.
struct ShortfallCase {
    const char* name;
    double requested; // 0: closed loop
    double achieved;
    double ratio;
    bool warns;
};

void PrintTo(const ShortfallCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadReportShortfall : public testing::TestWithParam<ShortfallCase> { };

// The text takes the share as an argument and the JSON takes it from the setup, so the same ratio
// goes in by both ways and the two must agree. At 400 requested, 0.99 puts the floor at 396: 397
// passes and 395 warns. At 0.8 it is 320: 330 passes, though it would warn at 0.99, and 300 warns.
// With nothing requested there is no floor to miss.
TEST_P(LoadReportShortfall, IsWarnedOfInTextAndMarkedInJson)
{
    const ShortfallCase& c = GetParam();
    LoadReport r = report(Connection::Keep, false);
    r.requestedRate = c.requested;
    r.achievedRate = c.achieved;
    const std::string text = vaultcheck::FormatLoadReport(r, c.ratio);
    const std::size_t warning = text.find("\nwarning: the achieved rate is below ");
    EXPECT_EQ(warning != std::string::npos, c.warns) << text;
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(r, setup(false, c.ratio)));
    EXPECT_EQ(json["rate_below_requested"], c.warns);
}

// clang-format off
const ShortfallCase kShortfalls[] = {
    {"OnSchedule", 400, 400, 0.99, false},
    {"JustAboveTheShare", 400, 397, 0.99, false},
    {"JustBelowTheShare", 400, 395, 0.99, true},
    {"FarBelow", 400, 100, 0.99, true},
    {"ClosedLoopHasNoRequestedRate", 0, 10, 0.99, false},
    {"AboveAFloorOfItsOwn", 400, 330, 0.8, false},
    {"BelowAFloorOfItsOwn", 400, 300, 0.8, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadReportShortfall, testing::ValuesIn(kShortfalls),
                         [](const testing::TestParamInfo<ShortfallCase>& p) { return p.param.name; });

TEST(LoadReportText, NamesTheShareItWarnsBelow)
{
    // 300 of 400 is 75%, below both shares tried here. The first call gives none and so shows the
    // default of 99%, the second checks that a fraction of a percent is kept.
    LoadReport r = behindSchedule();
    EXPECT_NE(vaultcheck::FormatLoadReport(r).find("\nwarning: the achieved rate is below 99% of the requested"),
              std::string::npos);
    EXPECT_NE(
        vaultcheck::FormatLoadReport(r, 0.875).find("\nwarning: the achieved rate is below 87.5% of the requested"),
        std::string::npos);
}

TEST(LoadReportJson, RepeatsTheSetupWithItsSchemaAndStart)
{
    LoadReport r = report(Connection::Keep, true);
    // The seconds are given as 31250 ms so that the expected time has a fraction, printed with
    // three digits as 31.250.
    r.startedAt = std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + std::chrono::hours(19) +
        std::chrono::minutes(16) + std::chrono::milliseconds(31250);
    // Belongs to the report, yet appears inside the JSON's config with the values of the setup.
    r.requestBytes = 12;
    vaultcheck::LoadSetup s = setup(true, 0.9);
    // Replaces the options as a whole, so the repeat and concurrency from setup() are gone. The
    // repeat of 0 must come out as null because this run is bounded by its duration. Designated
    // initialisers have to follow the order in which the members are declared.
    s.options = {.repeat = 0,
                 .duration = std::chrono::seconds(30),
                 .concurrency = 8,
                 .connection = Connection::Keep,
                 .pipeline = 4,
                 .rate = 2500,
                 .warmup = std::chrono::seconds(5)};
    // The setup has its own TLS flag, separate from the one report() was given, and it is set here
    // to match.
    s.tls = true;
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(r, s));
    EXPECT_EQ(json["schema"], 1);
    EXPECT_EQ(json["started_at"], "2026-12-15T19:16:31.250Z");
    // The config is compared as a whole, so a field added to it fails here until it is listed.
    EXPECT_EQ(json["config"], nlohmann::json::parse(R"({"address": "127.0.0.1", "port": 6667, "type": "racal",
        "header": 4, "trailer": 2, "request_bytes": 12, "repeat": null, "duration": 30.0, "rate": 2500.0,
        "warmup": 5.0, "concurrency": 8, "pipeline": 4, "connection": "keep", "timeout": 5.0,
        "min_rate_ratio": 0.9, "tls": true})"));
}

// A field of the JSON's config and whether it must be null for a closed loop of 10 exchanges
// without a floor.
struct NullSetupCase {
    const char* name;
    const char* field;
    bool null;
};

void PrintTo(const NullSetupCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadReportSetupNulls : public testing::TestWithParam<NullSetupCase> { };

// What was not asked for is null, not 0: a closed loop has no rate, a run
// by --repeat no duration, a run without a floor no ratio.
TEST_P(LoadReportSetupNulls, StandForWhatWasNotAskedFor)
{
    const NullSetupCase& c = GetParam();
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(report(Connection::New, false), setup(false)));
    // Checked first and fatally, because reading an absent key of a const JSON object is
    // undefined, and because a field left out is not the same as a null one.
    ASSERT_TRUE(json["config"].contains(c.field)) << json["config"];
    EXPECT_EQ(json["config"][c.field].is_null(), c.null) << json["config"];
}

// The warm-up is the contrast to the nulls: none was asked for, yet it is written as a number.
const NullSetupCase kSetupNulls[] = {
    {"ClosedLoopRate", "rate", true}, {"RepeatOnlyDuration", "duration", true}, {"NoFloor", "min_rate_ratio", true},
    {"Repeat", "repeat", false},      {"WarmUpOfNone", "warmup", false},        {"Concurrency", "concurrency", false},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadReportSetupNulls, testing::ValuesIn(kSetupNulls),
                         [](const testing::TestParamInfo<NullSetupCase>& p) { return p.param.name; });

// Every name of a JSON object in the report, at any depth (the error codes'
// names are the HSM's data, not fields).
void collectNames(const nlohmann::json& value, std::set<std::string>& names)
{
    // An array has no names of its own, but its elements may, as with the thresholds and the
    // latency timeline.
    if (value.is_array()) {
        for (const auto& element : value) {
            collectNames(element, names);
        }
        return;
    }
    // Numbers, strings and null end the descent. A field that is null therefore hides the names it
    // would have as an object, so the report passed in must have such fields filled.
    if (!value.is_object()) {
        return;
    }
    for (const auto& [name, inner] : value.items()) {
        // Inserted before the check below, so error_codes and causes themselves still have to be
        // in the README; only what lies inside them is left out. Names found at several depths,
        // such as p99, collapse into one.
        names.insert(name);
        // The names within causes are cause names, not fields.
        if (name != "error_codes" && name != "causes") {
            collectNames(inner, names);
        }
    }
}

// The names in backquotes in the README's row for --format json in load
// mode.
std::set<std::string> readmeFieldNames()
{
    // A file that cannot be opened leaves the text empty, the searches below then find nothing,
    // and the result is an empty set for the caller to refuse.
    std::ifstream file(README_MD);
    std::stringstream text;
    text << file.rdbuf();
    const std::string all = text.str();
    const std::size_t section = all.find("### Load mode");
    // Searched from the section's heading on, so a row for the same option earlier in the README
    // is not taken by mistake.
    const std::size_t row = all.find("| `--format json` |", section);
    std::set<std::string> names;
    if (section == std::string::npos || row == std::string::npos) {
        return names;
    }
    // The table row is a single line. Were it the last one with no line break after it, the length
    // would still reach to the end of the text.
    const std::string line = all.substr(row, all.find('\n', row) - row);
    // Only lower-case letters, digits and underscores count as a field name, so the quoted option
    // at the start of the row, with its dashes and blank, is not taken for one.
    const std::regex quoted("`([a-z_0-9]+)`");
    // The iterator refers to the characters of line, which therefore has to be a named string that
    // outlives the loop.
    for (auto it = std::sregex_iterator(line.begin(), line.end(), quoted); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
    }
    return names;
}

// The report's fields and the README's list are the same names, so a
// field is neither missing nor undocumented.
TEST(LoadReportJson, HasExactlyTheFieldsTheReadmeLists)
{
    // Each choice here brings out names that would otherwise be hidden or absent: the open loop
    // fills the schedule lag, the timeline entry has replies, the RACAL setup adds error_codes,
    // and a threshold gives the fields of a verdict.
    LoadReport r = behindSchedule();
    r.latencyTimeline = {{.replies = 8, .p50 = 100, .p99 = 100, .max = 100}};
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(r, setup(true), judged(r, {"p99<5ms"})));
    std::set<std::string> inReport;
    collectNames(json, inReport);
    const std::set<std::string> inReadme = readmeFieldNames();
    // Without this, a README that was not found or had its heading renamed would be reported as
    // every field being unlisted.
    ASSERT_FALSE(inReadme.empty()) << "no field list found in " << README_MD;
    // Checked in both directions, each name on its own, so that one run lists all the differences.
    for (const std::string& name : inReport) {
        EXPECT_TRUE(inReadme.count(name)) << name << " is not in the README's list";
    }
    for (const std::string& name : inReadme) {
        EXPECT_TRUE(inReport.count(name)) << name << " is listed in the README but not in the report";
    }
}

// The codes a report holds for one framing, and the keys they must become in the JSON. Empty keys
// mean that the codes are expected unchanged.
struct ErrorCodesCase {
    const char* name;
    bool racal;
    std::map<std::string, std::uint64_t> codes;
    // The keys the JSON object has, when not the codes themselves.
    std::map<std::string, std::uint64_t> keys;
};

void PrintTo(const ErrorCodesCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadReportErrorCodes : public testing::TestWithParam<ErrorCodesCase> { };

TEST_P(LoadReportErrorCodes, JsonHasThemForRacalAlone)
{
    const ErrorCodesCase& c = GetParam();
    LoadReport r = report(Connection::New, false);
    r.errorCodes = c.codes;
    const auto json = nlohmann::json::parse(vaultcheck::LoadReportJson(r, setup(c.racal)));
    // Present exactly for RACAL, even when no code was counted. The check is fatal so that the
    // read below never meets an absent key.
    ASSERT_EQ(json.contains("error_codes"), c.racal) << json;
    if (c.racal) {
        // An empty map converts to an empty JSON object, so RACAL without codes must give {} and
        // not null.
        EXPECT_EQ(json["error_codes"], nlohmann::json(c.keys.empty() ? c.codes : c.keys));
    }
}

// Unlike the text, the JSON keeps valid UTF-8 as it is, so C3 A9 stays while the control byte 1B
// is escaped. Bytes that are not UTF-8 have to be escaped because a JSON string cannot hold them,
// and they must stay distinct: FF FE and FF FD keep their 500 each under two keys.
const ErrorCodesCase kErrorCodes[] = {
    {"RacalWithCodes", true, {{"00", 5}, {"15", 3}}, {}},
    {"RacalWithNone", true, {}, {}},
    {"OtherFraming", false, {}, {}},
    // Replaced by U+FFFD, both would be one key twice.
    {"BytesThatAreNotUtf8", true, {{"\xFF\xFE", 500}, {"\xFF\xFD", 500}}, {{"\\xff\\xfe", 500}, {"\\xff\\xfd", 500}}},
    // A backslash is doubled, so no code reads as another's escape.
    {"EscapesThatCannotBeForged",
     true,
     {{"\\x", 1}, {"\x1B[", 2}, {"\xC3\xA9", 3}},
     {{"\\\\x", 1}, {"\\x1b[", 2}, {"\xC3\xA9", 3}}},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadReportErrorCodes, testing::ValuesIn(kErrorCodes),
                         [](const testing::TestParamInfo<ErrorCodesCase>& p) { return p.param.name; });

} // namespace
