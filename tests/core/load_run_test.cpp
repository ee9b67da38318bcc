// Load runs against the stand-in HSM: closed and open loop in each framing
// and connection mode, pipelining, framed reading of split replies, a
// stalled HSM seen as latency under a fixed rate, connects that hang at the
// run's end given up with the replies in flight, failures counted by cause,
// the figures of each second sent, and vaultcheck-cli's load
// mode as a process: its JSON, its memory over a huge --repeat, and its
// count of what a low descriptor limit costs.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

#include "cryptolink.h"
#include "destination.h"
#include "full_backlog.h"
#include "report/text/load_report_text.h"
#include "load_run.h"
#include "loopback_peer.h"
#include "process_status.h"
#include "program_run.h"
#include "stand_in_hsm.h"
#include "stand_in_inputs.h"

namespace {

using vaultcheck::Connection;
using vaultcheck::LoadOptions;
using vaultcheck::LoadReport;
using vaultcheck::Outcome;
using namespace std::chrono_literals;

using testsupport::inputsFor;

LoadReport run(const vaultcheck::ExchangeInputs& in, const LoadOptions& options)
{
    auto ran = vaultcheck::RunLoad(in, options);
    EXPECT_TRUE(std::holds_alternative<LoadReport>(ran));
    return std::get<LoadReport>(ran);
}

struct ModeCase {
    const char* name;
    std::int32_t type;
    Connection connection;
    unsigned pipeline;
    double rate; // 0: closed loop
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadModes : public testing::TestWithParam<ModeCase> { };

// What a timeline holds in all, whichever seconds it fell in.
std::uint64_t total(const std::vector<std::uint64_t>& timeline)
{
    return std::accumulate(timeline.begin(), timeline.end(), std::uint64_t{0});
}

TEST_P(LoadModes, EveryExchangeGetsItsReply)
{
    const ModeCase& c = GetParam();
    hsmsim::Server server(testsupport::threeListeners());
    LoadOptions options{.concurrency = 4, .connection = c.connection, .pipeline = c.pipeline, .rate = c.rate};
    if (c.rate > 0) {
        options.duration = 500ms;
    } else {
        options.repeat = 400;
    }
    const LoadReport report = run(inputsFor(server, c.type), options);
    EXPECT_TRUE(report.allReplied()) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.abandoned, 0u);
    if (c.rate > 0) {
        // 400 per second for half a second: the schedule has 200 slots;
        // those the clock passed before they went out are counted apart.
        EXPECT_EQ(report.exchanges + report.slotsNotSent, 200u);
        EXPECT_EQ(report.requestedRate, 400.0);
        EXPECT_EQ(report.scheduleLag.count(), report.exchanges) << "one lag for each request sent";
        // Sending lasted the duration.
        EXPECT_DOUBLE_EQ(report.achievedRate, static_cast<double>(report.exchanges) / 0.5);
    } else {
        EXPECT_EQ(report.exchanges, 400u);
        EXPECT_EQ(report.slotsNotSent, 0u);
        EXPECT_EQ(report.requestedRate, 0.0);
        EXPECT_EQ(report.scheduleLag.count(), 0u);
        // Sending lasted until the last exchange ended.
        EXPECT_DOUBLE_EQ(report.achievedRate, static_cast<double>(report.exchanges) / report.seconds);
    }
    EXPECT_EQ(report.latency.count(), report.count(Outcome::Reply));
    EXPECT_EQ(total(report.timeline), report.count(Outcome::Reply));
    EXPECT_EQ(total(report.failureTimeline), 0u);
    if (c.connection == Connection::Keep) {
        // A connection per worker at most, kept; a worker that started after
        // the others took every exchange opens none.
        EXPECT_GE(report.connectionsOpened, 1u);
        EXPECT_LE(report.connectionsOpened, 4u);
    } else {
        EXPECT_EQ(report.connectionsOpened, report.exchanges);
    }
    EXPECT_EQ(report.connectFailures, 0u);
    EXPECT_EQ(report.handshakes, 0u) << "no TLS";
    if (c.type == 1) {
        EXPECT_EQ(report.errorCodes, (std::map<std::string, std::uint64_t>{{"00", report.exchanges}}));
    }
}

// clang-format off
const ModeCase kModes[] = {
    {"Trx48NewClosed", 0, Connection::New, 1, 0},   {"Trx48NewOpen", 0, Connection::New, 1, 400},
    {"Trx48KeepClosed", 0, Connection::Keep, 1, 0}, {"Trx48KeepOpen", 0, Connection::Keep, 1, 400},
    {"RacalNewClosed", 1, Connection::New, 1, 0},   {"RacalKeepClosed", 1, Connection::Keep, 1, 0},
    {"RacalKeepOpen", 1, Connection::Keep, 1, 400}, {"RacalKeepPipelined", 1, Connection::Keep, 16, 0},
    {"CpccNewOpen", 2, Connection::New, 1, 400},    {"CpccKeepClosed", 2, Connection::Keep, 1, 0},
    {"CpccKeepPipelined", 2, Connection::Keep, 8, 0}, {"CpccKeepPipelinedOpen", 2, Connection::Keep, 8, 400},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadModes, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<ModeCase>& p) { return p.param.name; });

TEST(LoadRun, SplitRepliesAreReadWholeInEveryConnectionMode)
{
    hsmsim::Server server(testsupport::threeListeners(hsmsim::Fault::Split));
    for (const std::int32_t type : {1, 2}) {
        const LoadReport report =
            run(inputsFor(server, type), {.repeat = 6, .concurrency = 2, .connection = Connection::Keep});
        EXPECT_TRUE(report.allReplied()) << vaultcheck::FormatLoadReport(report);
    }
    // A connection per exchange reads the rest of the frame as well.
    const LoadReport split = run(inputsFor(server, 2), {.repeat = 2, .concurrency = 1});
    EXPECT_TRUE(split.allReplied()) << vaultcheck::FormatLoadReport(split);
}

// --timeout 0 waits as long as the system does, as the single exchange
// does, rather than giving up before the first read.
TEST(LoadRun, AKeptConnectionWithoutAReplyLimitWaitsForTheReply)
{
    hsmsim::ServerConfig config = testsupport::threeListeners(hsmsim::Fault::Delay);
    config.delay = std::chrono::milliseconds(100);
    hsmsim::Server server(config);
    for (const std::int32_t type : {0, 1}) {
        vaultcheck::ExchangeInputs in = inputsFor(server, type);
        in.limits.reply = std::chrono::milliseconds(0);
        const LoadReport report = run(in, {.repeat = 2, .connection = Connection::Keep});
        EXPECT_TRUE(report.allReplied()) << vaultcheck::FormatLoadReport(report);
    }
}

TEST(LoadRun, AStalledHsmShowsAsLatencyUnderAFixedRate)
{
    auto config = testsupport::threeListeners(hsmsim::Fault::Delay);
    config.delay = 50ms;
    hsmsim::Server server(config);
    // 100 requests a second to an HSM that takes at least 50 ms each, one
    // at a time: the k-th reply cannot come before (k + 1) x 50 ms, while
    // its slot was at k x 10 ms, so the latency measured from each slot
    // grows by at least 40 ms a request. A closed loop measures each
    // request from its own send and never sees the queue.
    const LoadReport open =
        run(inputsFor(server, 2), {.duration = 1s, .concurrency = 1, .connection = Connection::Keep, .rate = 100});
    const LoadReport closed =
        run(inputsFor(server, 2), {.repeat = 10, .concurrency = 1, .connection = Connection::Keep});
    std::printf("50 ms HSM: open loop at 100/s max %.1f ms; closed loop p99 %.1f ms\n", open.latency.max() / 1000,
                closed.latency.percentile(0.99) / 1000);
    ASSERT_TRUE(open.allReplied());
    const std::uint64_t sent = open.exchanges;
    ASSERT_GE(sent, 2u);
    // The k-th request cannot go out before k x 50 ms, and none goes out
    // after the second; the slots it never reached are counted apart.
    EXPECT_LE(sent, 20u);
    EXPECT_EQ(sent + open.slotsNotSent, 100u);
    // The last (k = sent - 1) waited at least k x 40 + 50 ms.
    EXPECT_GE(open.latency.max(), 0.99 * (static_cast<double>(sent - 1) * 40'000 + 50'000));
    EXPECT_GE(closed.latency.min(), 0.99 * 50'000);
}

TEST(LoadRun, WarmUpIsMadeButNotCounted)
{
    hsmsim::Server server(testsupport::threeListeners());
    const LoadReport report =
        run(inputsFor(server, 0),
            {.duration = 300ms, .concurrency = 1, .connection = Connection::Keep, .rate = 100, .warmup = 300ms});
    // 100 per second: 30 slots in the warm-up's 300 ms, 30 in the counted
    // 300 ms after it, less those the clock passed before they went out.
    EXPECT_EQ(report.exchanges + report.slotsNotSent, 30u);
    EXPECT_EQ(server.stats().requests, 30u + report.exchanges) << "the warm-up's 30 were made";
}

class LoadConnectFailures : public testing::TestWithParam<Connection> { };

// Nothing listens on the port: every connect is refused, none opens, and
// with no reply there is no latency to give.
TEST_P(LoadConnectFailures, AreCountedApartFromConnectionsOpened)
{
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = testsupport::unusedPort();
    in.type = vaultcheck::CommandType::Cpcc;
    in.request = "0102";
    const LoadReport report = run(in, {.repeat = 20, .concurrency = 2, .connection = GetParam()});
    EXPECT_EQ(report.exchanges, 20u);
    EXPECT_EQ(report.count(Outcome::ConnectFailed), 20u);
    EXPECT_EQ(report.connectFailures, 20u);
    EXPECT_EQ(report.connectionsOpened, 0u);
    EXPECT_EQ(report.latency.count(), 0u);
    EXPECT_EQ(total(report.timeline), 0u);
    EXPECT_EQ(total(report.failureTimeline), 20u);
}

INSTANTIATE_TEST_SUITE_P(Both, LoadConnectFailures, testing::Values(Connection::New, Connection::Keep),
                         [](const testing::TestParamInfo<Connection>& p) {
                             return std::string(p.param == Connection::New ? "New" : "Keep");
                         });

// Warm-up connections are left out of the counts with their exchanges.
TEST(LoadRun, ConnectionsOfTheWarmUpAreNotCounted)
{
    hsmsim::Server server(testsupport::threeListeners());
    const LoadReport report =
        run(inputsFor(server, 2),
            {.duration = 300ms, .concurrency = 1, .connection = Connection::New, .rate = 100, .warmup = 300ms});
    EXPECT_EQ(report.connectionsOpened, report.exchanges);
    EXPECT_EQ(server.stats().accepted, 30u + report.exchanges);
}

struct LateCase {
    const char* name;
    std::int32_t type;
    Connection connection;
    unsigned pipeline;
    std::uint64_t mostSent;
};

void PrintTo(const LateCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadDurationIsAClockLimit : public testing::TestWithParam<LateCase> { };

// 100 requests a second for half a second to an HSM that takes 100 ms a
// reply, one worker: the schedule has 50 slots, but a slot cannot go out
// before the reply that frees its place, and none goes out once the half
// second has passed, so most are never sent.
TEST_P(LoadDurationIsAClockLimit, SlotsTheClockPassedAreNotSent)
{
    const LateCase& c = GetParam();
    auto config = testsupport::threeListeners(hsmsim::Fault::Delay);
    config.delay = 100ms;
    hsmsim::Server server(config);
    const LoadReport report =
        run(inputsFor(server, c.type),
            {.duration = 500ms, .concurrency = 1, .connection = c.connection, .pipeline = c.pipeline, .rate = 100});
    EXPECT_TRUE(report.allReplied()) << vaultcheck::FormatLoadReport(report);
    EXPECT_LE(report.exchanges, c.mostSent) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.exchanges + report.slotsNotSent, 50u);
    EXPECT_EQ(server.stats().requests, report.exchanges) << "nothing went out after the end";
    EXPECT_DOUBLE_EQ(report.achievedRate, static_cast<double>(report.exchanges) / 0.5);
    EXPECT_TRUE(report.rateBelow(vaultcheck::kRateShortfallRatio));
    // The second slot, at 10 ms, went out after the first reply, at 100 ms
    // or later.
    EXPECT_GE(report.scheduleLag.max(), 0.99 * 90'000) << vaultcheck::FormatLoadReport(report);
}

// The k-th reply (from 0) cannot come before (k + 1) x 100 ms; the last
// send must come before 500 ms.
const LateCase kLate[] = {
    {"ConnectionPerExchange", 0, Connection::New, 1, 5},
    {"KeptOpen", 2, Connection::Keep, 1, 5},
    {"KeptOpenPipelined", 2, Connection::Keep, 4, 8},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadDurationIsAClockLimit, testing::ValuesIn(kLate),
                         [](const testing::TestParamInfo<LateCase>& p) { return p.param.name; });

// Four requests in flight on one connection to an HSM that answers them
// one after another, 600 ms each; the run ends at 500 ms and replies then
// get the reply limit of 1 s: the third and fourth, due at 1.8 s and
// 2.4 s at the earliest, are abandoned, not failed.
LoadReport fourInFlightPastTheEnd()
{
    auto config = testsupport::threeListeners(hsmsim::Fault::Delay);
    config.delay = 600ms;
    hsmsim::Server server(config);
    vaultcheck::ExchangeInputs in = inputsFor(server, 2);
    in.limits.reply = 1000ms;
    return run(in, {.duration = 500ms, .concurrency = 1, .connection = Connection::Keep, .pipeline = 4});
}

TEST(LoadRun, RepliesDueAfterTheReplyLimitPastTheEndAreAbandoned)
{
    const LoadReport report = fourInFlightPastTheEnd();
    ASSERT_EQ(report.exchanges, 4u) << vaultcheck::FormatLoadReport(report);
    EXPECT_GE(report.abandoned, 2u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.count(Outcome::Reply) + report.abandoned, 4u) << vaultcheck::FormatLoadReport(report);
    EXPECT_FALSE(report.allReplied());
    // Waited for to the end of its own limit, each would have come back.
    EXPECT_EQ(report.count(Outcome::ExchangeFailed), 0u);
    EXPECT_EQ(total(report.failureTimeline), report.abandoned);
}

// A name with four addresses whose connects never complete (listeners with
// full queues), a connect limit of 60 s and a reply limit of 500 ms: a
// connect in flight when the duration ends, or at a stop, is given up
// when a reply in flight would be, and counted abandoned, not as a failed
// connect; the addresses after it are not tried. Without that, the run
// lasts four connect limits.
struct HangingConnectCase {
    const char* name;
    Connection connection;
    bool stopped; // ended by a stop rather than by its duration
};

void PrintTo(const HangingConnectCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadHangingConnects : public testing::TestWithParam<HangingConnectCase> { };

TEST_P(LoadHangingConnects, AreAbandonedWithinTheReplyLimit)
{
    const HangingConnectCase& c = GetParam();
    std::vector<std::unique_ptr<testsupport::FullBacklog>> backlogs;
    auto destination = std::make_shared<vaultcheck::Destination>();
    destination->host = "hsm.test";
    for (int i = 0; i < 4; ++i) {
        backlogs.push_back(std::make_unique<testsupport::FullBacklog>());
        destination->endpoints.push_back(cryptolink::net::Endpoint::v4({127, 0, 0, 1}, backlogs.back()->port()));
    }
    vaultcheck::ExchangeInputs in;
    in.type = vaultcheck::CommandType::Cpcc;
    in.request = "01";
    in.destination = destination;
    in.limits = {60s, 500ms};
    vaultcheck::LoadStop stop;
    std::thread stopper;
    if (c.stopped) {
        stopper = std::thread([&stop] {
            std::this_thread::sleep_for(300ms);
            stop.request();
        });
    }
    const auto began = std::chrono::steady_clock::now();
    auto ran = vaultcheck::RunLoad(in, {.duration = c.stopped ? 3600s : 300ms, .connection = c.connection}, {}, &stop);
    const auto took = std::chrono::steady_clock::now() - began;
    if (stopper.joinable()) {
        stopper.join();
    }
    ASSERT_TRUE(std::holds_alternative<LoadReport>(ran));
    const LoadReport& report = std::get<LoadReport>(ran);
    EXPECT_EQ(report.exchanges, 1u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.abandoned, 1u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.connectFailures, 0u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.count(Outcome::ConnectFailed), 0u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.stopped, c.stopped);
    // Given up, it is a failure of the second its request went out in.
    EXPECT_EQ(total(report.sentFailureTimeline), 1u) << vaultcheck::FormatLoadReport(report);
    // The end (0.3 s) and the reply limit after it make 0.8 s; a hang would
    // take 60 s at each address.
    EXPECT_LT(took, 10s);
}

// clang-format off
const HangingConnectCase kHangingConnects[] = {
    {"DurationConnectionPerExchange", Connection::New, false},
    {"DurationKeptOpen", Connection::Keep, false},
    {"StopConnectionPerExchange", Connection::New, true},
    {"StopKeptOpen", Connection::Keep, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadHangingConnects, testing::ValuesIn(kHangingConnects),
                         [](const testing::TestParamInfo<HangingConnectCase>& p) { return p.param.name; });

// Failures by the second their requests went out in, not the second they
// ended: the four went out at once at the start, and those abandoned were
// given up 1.5 s in.
TEST(LoadRun, FailuresAreTimedByTheSecondTheirRequestsWentOut)
{
    const LoadReport report = fourInFlightPastTheEnd();
    ASSERT_GE(report.abandoned, 1u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.sentFailureTimeline, std::vector<std::uint64_t>{report.abandoned});
    ASSERT_GE(report.failureTimeline.size(), 2u);
    EXPECT_EQ(report.failureTimeline[0], 0u) << "none was given up before the end at 0.5 s and its 1 s of grace";
}

// Replies by the second their requests went out in: four sent at once to an
// HSM that answers one every 300 ms come back over more than a second, and
// all count in the first, the last with its whole wait.
TEST(LoadRun, LatencyPerSecondIsThatOfTheRequestsSentInIt)
{
    auto config = testsupport::threeListeners(hsmsim::Fault::Delay);
    config.delay = 300ms;
    hsmsim::Server server(config);
    const LoadReport report =
        run(inputsFor(server, 2), {.repeat = 4, .concurrency = 1, .connection = Connection::Keep, .pipeline = 4});
    ASSERT_TRUE(report.allReplied()) << vaultcheck::FormatLoadReport(report);
    EXPECT_GE(report.timeline.size(), 2u) << "the last reply came after a second";
    ASSERT_EQ(report.latencyTimeline.size(), 1u);
    const vaultcheck::SecondLatency& first = report.latencyTimeline[0];
    EXPECT_EQ(first.replies, 4u);
    EXPECT_GE(first.max, 0.99 * 1'200'000);
    EXPECT_EQ(first.max, report.latency.max());
    EXPECT_LE(first.p50, first.p99);
    EXPECT_LE(first.p99, first.max);
    EXPECT_GE(first.p50, 0.99 * 600'000) << "the second of four waited for two delays";
}

struct CauseCase {
    const char* name;
    std::optional<hsmsim::Fault> fault; // none: nothing listens on the port
    Connection connection;
    bool destination; // through the core's transports, as vaultcheck-cli goes
    Outcome outcome;
    std::string cause;
};

void PrintTo(const CauseCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadFailureCauses : public testing::TestWithParam<CauseCase> { };

// Every failure is counted under its outcome by the cause a single
// exchange's JSON gives it, and the causes of an outcome add up to it.
TEST_P(LoadFailureCauses, CountEachFailureByItsCause)
{
    const CauseCase& c = GetParam();
    std::optional<hsmsim::Server> server;
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.type = vaultcheck::CommandType::Cpcc;
    in.request = "0102";
    in.limits.reply = 200ms;
    in.port = testsupport::unusedPort();
    if (c.fault) {
        server.emplace(testsupport::threeListeners(*c.fault));
        in.port = server->portOf(vaultcheck::CommandType::Cpcc);
    }
    if (c.destination) {
        in.destination = vaultcheck::ResolveDestination("127.0.0.1", static_cast<std::uint16_t>(in.port));
    }
    const LoadReport report = run(in, {.repeat = 4, .concurrency = 1, .connection = c.connection});
    EXPECT_EQ(report.count(c.outcome), 4u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.causesOf(c.outcome), (std::map<std::string, std::uint64_t>{{c.cause, 4}}))
        << vaultcheck::FormatLoadReport(report);
    for (const auto& info : vaultcheck::kOutcomes) {
        if (info.outcome != c.outcome) {
            EXPECT_TRUE(report.causesOf(info.outcome).empty()) << info.name;
        }
    }
    EXPECT_EQ(total(report.sentFailureTimeline), 4u);
}

// clang-format off
const CauseCase kCauses[] = {
    {"RefusedNew",     std::nullopt, Connection::New, true,  Outcome::ConnectFailed, "refused"},
    {"RefusedKept",    std::nullopt, Connection::Keep, true, Outcome::ConnectFailed, "refused"},
    {"ClosedNew",      hsmsim::Fault::Close, Connection::New, true,  Outcome::ExchangeFailed, "closed"},
    {"ClosedKept",     hsmsim::Fault::Close, Connection::Keep, true, Outcome::ExchangeFailed, "closed"},
    {"ResetNew",       hsmsim::Fault::Reset, Connection::New, true,  Outcome::ExchangeFailed, "reset"},
    {"ResetKept",      hsmsim::Fault::Reset, Connection::Keep, true, Outcome::ExchangeFailed, "reset"},
    {"TimedOutNew",    hsmsim::Fault::Silent, Connection::New, true,  Outcome::ExchangeFailed, "timed_out"},
    {"TimedOutKept",   hsmsim::Fault::Silent, Connection::Keep, true, Outcome::ExchangeFailed, "timed_out"},
    // The library's own exchange tells a close without a reply, but gives
    // no cause for a failed read.
    {"LibraryClosed",  hsmsim::Fault::Close, Connection::New, false, Outcome::ExchangeFailed, "closed"},
    {"LibraryReset",   hsmsim::Fault::Reset, Connection::New, false, Outcome::ExchangeFailed, "unknown"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadFailureCauses, testing::ValuesIn(kCauses),
                         [](const testing::TestParamInfo<CauseCase>& p) { return p.param.name; });

// Each loop counts its own; the report is all of them, whatever the
// machine's cores: replies, latencies and timelines from a server, and
// failures with their causes and timelines where none listens.
TEST(LoadRun, TheCountsOfEveryLoopReachTheReport)
{
    const LoadOptions options{.repeat = 30, .concurrency = 3, .connection = Connection::Keep, .threads = 3};
    hsmsim::Server server(testsupport::threeListeners());
    const LoadReport answered = run(inputsFor(server, 2), options);
    EXPECT_EQ(answered.count(Outcome::Reply), 30u) << vaultcheck::FormatLoadReport(answered);
    EXPECT_EQ(answered.latency.count(), 30u);
    EXPECT_EQ(total(answered.timeline), 30u);
    EXPECT_EQ(answered.connectionsOpened, 3u);

    vaultcheck::ExchangeInputs nobody = inputsFor(server, 2);
    nobody.port = testsupport::unusedPort();
    const LoadReport refused = run(nobody, options);
    EXPECT_EQ(refused.count(Outcome::ConnectFailed), 30u) << vaultcheck::FormatLoadReport(refused);
    EXPECT_EQ(refused.causesOf(Outcome::ConnectFailed), (std::map<std::string, std::uint64_t>{{"refused", 30}}));
    EXPECT_EQ(refused.connectFailures, 30u);
    EXPECT_EQ(total(refused.failureTimeline), 30u);
    EXPECT_EQ(total(refused.sentFailureTimeline), 30u);
}

// Requests in flight on a kept connection that a frame which was no reply
// ended are lost with it, and named so.
TEST(LoadRun, RequestsLostAfterAFrameThatIsNoReplyAreOutOfStep)
{
    testsupport::Bytes replies = {0x00, 0x01, 'X'};
    testsupport::LoopbackPeer peer({.action = testsupport::PeerScript::Action::Reply, .reply = replies});
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = peer.port();
    in.type = vaultcheck::CommandType::Racal;
    in.headerLength = 4;
    in.request = "NC";
    const LoadReport report = run(in, {.repeat = 3, .concurrency = 1, .connection = Connection::Keep, .pipeline = 3});
    EXPECT_EQ(report.count(Outcome::ReplyTooShort), 1u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.causesOf(Outcome::ExchangeFailed), (std::map<std::string, std::uint64_t>{{"out_of_step", 2}}))
        << vaultcheck::FormatLoadReport(report);
}

// The requests the pipeline has room for go out in one write, as a
// pipelining client sends them: the peer's one read holds all four, and its
// one answer of four replies is matched to them in order, on one connection.
// (Separate writes show here only when the peer reads between them; the
// batch's bytes are checked in kept_batch_test.cpp.)
TEST(LoadRun, PipelinedRequestsGoOutInOneWrite)
{
    const testsupport::Bytes request = {0x00, 0x03, 0x0A, 0x0B, 0x0C};
    const testsupport::Bytes reply = {0x00, 0x02, 0x0D, 0x0E};
    testsupport::Bytes requests;
    testsupport::Bytes replies;
    for (int i = 0; i < 4; ++i) {
        requests.insert(requests.end(), request.begin(), request.end());
        replies.insert(replies.end(), reply.begin(), reply.end());
    }
    testsupport::LoopbackPeer peer({.action = testsupport::PeerScript::Action::Reply, .reply = replies});
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = peer.port();
    in.type = vaultcheck::CommandType::Cpcc;
    in.request = "0A0B0C";
    const LoadReport report =
        run(in, {.repeat = 4, .concurrency = 1, .connection = Connection::Keep, .pipeline = 4});
    EXPECT_EQ(report.count(Outcome::Reply), 4u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.connectionsOpened, 1u);
    EXPECT_EQ(peer.received(), requests);
}

// Reads from a connection until want bytes have come, or a poll of
// limitMs finds nothing more; what came.
testsupport::Bytes readUpTo(testsupport::Socket fd, std::size_t want, int limitMs)
{
    testsupport::Bytes got;
    unsigned char buffer[256];
    while (got.size() < want) {
        testsupport::PollEntry entry{fd, POLLIN, 0};
        if (testsupport::PollSockets(&entry, 1, limitMs) <= 0) {
            break;
        }
        const auto n = ::recv(fd, reinterpret_cast<char*>(buffer), sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

// The pipeline never drains: a peer that answers one of four requests in
// flight, and holds the other three, gets the next request at once, not
// once all four are answered.
TEST(LoadRun, APipelineIsRefilledAsEachReplyIsRead)
{
    const testsupport::Bytes request = {0x00, 0x03, 0x0A, 0x0B, 0x0C};
    const testsupport::Bytes reply = {0x00, 0x02, 0x0D, 0x0E};
    std::uint16_t port = 0;
    const testsupport::Socket listener = testsupport::listenOnLoopback(port);
    ASSERT_NE(listener, testsupport::kNoSocket);
    testsupport::Bytes refill;
    std::thread peer([&] {
        const testsupport::Socket fd = testsupport::AcceptFrom(listener);
        const testsupport::Bytes first = readUpTo(fd, 4 * request.size(), 5000);
        if (first.size() == 4 * request.size()) {
            ::send(fd, reinterpret_cast<const char*>(reply.data()), reply.size(), 0);
            refill = readUpTo(fd, request.size(), 5000);
            // The rest answered, then the connection ends the run's wait.
            for (int i = 0; i < 4; ++i) {
                ::send(fd, reinterpret_cast<const char*>(reply.data()), reply.size(), 0);
            }
        }
        testsupport::CloseSocket(fd);
    });
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = port;
    in.type = vaultcheck::CommandType::Cpcc;
    in.request = "0A0B0C";
    in.limits = {std::chrono::milliseconds(10000), std::chrono::milliseconds(10000)};
    const LoadReport report = run(in, {.repeat = 5, .concurrency = 1, .connection = Connection::Keep, .pipeline = 4});
    peer.join();
    testsupport::CloseSocket(listener);
    EXPECT_EQ(refill, request);
    EXPECT_EQ(report.count(Outcome::Reply), 5u) << vaultcheck::FormatLoadReport(report);
}

vaultcheck::ExchangeInputs racalHeader4(std::uint16_t port)
{
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = port;
    in.type = vaultcheck::CommandType::Racal;
    in.headerLength = 4;
    in.request = "NC";
    in.limits = {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)};
    return in;
}

testsupport::Bytes racalFrame(const std::string& body)
{
    const std::size_t size = 4 + body.size();
    const std::string wire = std::string{static_cast<char>(size >> 8), static_cast<char>(size & 0xFF)} + "0000" + body;
    return {wire.begin(), wire.end()};
}

struct JudgedCase {
    const char* name;
    Connection connection;
    testsupport::Bytes reply;
    Outcome outcome;
};

void PrintTo(const JudgedCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadJudgesAsTheSingleExchange : public testing::TestWithParam<JudgedCase> { };

// One rule judges a reply whether its connection is kept or not: a reply
// longer than the library's reply area is incomplete in both.
TEST_P(LoadJudgesAsTheSingleExchange, EveryReply)
{
    const JudgedCase& c = GetParam();
    testsupport::LoopbackPeer peer({.action = testsupport::PeerScript::Action::Reply, .reply = c.reply});
    const LoadReport report = run(racalHeader4(peer.port()), {.repeat = 1, .concurrency = 1, .connection = c.connection});
    EXPECT_EQ(report.count(c.outcome), 1u) << vaultcheck::FormatLoadReport(report);
}

const JudgedCase kJudged[] = {
    {"LongerThanTheReplyAreaNew", Connection::New, racalFrame("ND00" + std::string(5000, 'A')), Outcome::ReplyIncomplete},
    {"LongerThanTheReplyAreaKept", Connection::Keep, racalFrame("ND00" + std::string(5000, 'A')),
     Outcome::ReplyIncomplete},
    {"WholeNew", Connection::New, racalFrame("ND00" + std::string(4000, 'A')), Outcome::Reply},
    {"WholeKept", Connection::Keep, racalFrame("ND00" + std::string(4000, 'A')), Outcome::Reply},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadJudgesAsTheSingleExchange, testing::ValuesIn(kJudged),
                         [](const testing::TestParamInfo<JudgedCase>& p) { return p.param.name; });

// After a frame that cannot be a reply, the connection is out of step with
// its requests: what else it brought is not taken as their replies. (The
// three requests go out in one write, and the peer answers them at once.)
TEST(LoadRun, AKeptConnectionEndsAtAFrameThatIsNoReply)
{
    testsupport::Bytes replies = racalFrame("ND00");
    const testsupport::Bytes tooShort = {0x00, 0x01, 'X'};
    const testsupport::Bytes stray = racalFrame("ND99");
    replies.insert(replies.end(), tooShort.begin(), tooShort.end());
    replies.insert(replies.end(), stray.begin(), stray.end());
    testsupport::LoopbackPeer peer({.action = testsupport::PeerScript::Action::Reply, .reply = replies});
    const LoadReport report =
        run(racalHeader4(peer.port()), {.repeat = 3, .concurrency = 1, .connection = Connection::Keep, .pipeline = 3});
    EXPECT_EQ(report.count(Outcome::Reply), 1u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.count(Outcome::ReplyTooShort), 1u) << vaultcheck::FormatLoadReport(report);
    EXPECT_EQ(report.errorCodes.count("99"), 0u) << vaultcheck::FormatLoadReport(report);
}

// vaultcheck-cli as a process: its standard output, exit status and peak memory.
testsupport::ProgramRun runCli(const std::string& arguments, const std::string& shellPrefix = {})
{
    return testsupport::runProgram(VAULTCHECK_CLI, arguments, shellPrefix);
}

TEST(LoadCli, JsonReportsEveryFigure)
{
    hsmsim::Server server(testsupport::threeListeners());
    const testsupport::ProgramRun run =
        runCli("--type racal --connection keep --pipeline 4 --concurrency 2 --repeat 300 --format json "
               "--port " +
               std::to_string(server.portOf(vaultcheck::CommandType::Racal)) + " 127.0.0.1 NC");
    ASSERT_EQ(run.status, 0) << run.out;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["exchanges"], 300);
    EXPECT_GT(report["rate"].get<double>(), 0);
    EXPECT_GT(report["seconds"].get<double>(), 0);
    for (const auto& info : vaultcheck::kOutcomes) {
        EXPECT_TRUE(report["outcomes"].contains(std::string(info.name))) << info.name;
    }
    EXPECT_EQ(report["outcomes"]["reply"], 300);
    const auto& latency = report["latency_us"];
    for (const char* key : {"min", "p50", "p90", "p99", "p999", "max"}) {
        ASSERT_TRUE(latency.contains(key)) << key;
    }
    EXPECT_LE(latency["min"].get<double>(), latency["p50"].get<double>());
    EXPECT_LE(latency["p50"].get<double>(), latency["p99"].get<double>());
    EXPECT_LE(latency["p99"].get<double>(), latency["max"].get<double>());
    std::uint64_t inTimeline = 0;
    for (const auto& second : report["timeline"]) {
        inTimeline += second.get<std::uint64_t>();
    }
    EXPECT_EQ(inTimeline, 300u);
    EXPECT_EQ(report["error_codes"], (nlohmann::json{{"00", 300}}));
    EXPECT_EQ(report["schema"], 1);
    EXPECT_TRUE(std::regex_match(report["started_at"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)")))
        << report["started_at"];
    const auto& config = report["config"];
    EXPECT_EQ(config["address"], "127.0.0.1");
    EXPECT_EQ(config["port"], server.portOf(vaultcheck::CommandType::Racal));
    EXPECT_EQ(config["type"], "racal");
    EXPECT_EQ(config["header"], 8);
    EXPECT_EQ(config["trailer"], 0);
    // The length prefix, the header of 8 and NC.
    EXPECT_EQ(config["request_bytes"], 2 + 8 + 2);
    EXPECT_EQ(config["repeat"], 300);
    EXPECT_TRUE(config["duration"].is_null());
    EXPECT_TRUE(config["rate"].is_null());
    EXPECT_EQ(config["concurrency"], 2);
    EXPECT_EQ(config["pipeline"], 4);
    EXPECT_EQ(config["connection"], "keep");
    EXPECT_EQ(config["tls"], false);
}

struct RateFloorCase {
    const char* name;
    std::string arguments;
    int status;
    bool warns;
};

void PrintTo(const RateFloorCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadCliRateFloor : public testing::TestWithParam<RateFloorCase> { };

// 100 requests a second asked of an HSM that takes 100 ms a reply, one at
// a time: at most 10 a second go out, and each gets its reply.
TEST_P(LoadCliRateFloor, SetsTheExitStatus)
{
    const RateFloorCase& c = GetParam();
    auto config = testsupport::threeListeners(hsmsim::Fault::Delay);
    config.delay = 100ms;
    hsmsim::Server server(config);
    const testsupport::ProgramRun run =
        runCli("--type cpcc --connection keep --concurrency 1 " + c.arguments + " --port " +
               std::to_string(server.portOf(vaultcheck::CommandType::Cpcc)) + " 127.0.0.1 0102");
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_EQ(run.out.find("\nwarning: the achieved rate is below") != std::string::npos, c.warns) << run.out;
    EXPECT_NE(run.out.find("\nfailures: none\n"), std::string::npos) << run.out;
}

const RateFloorCase kRateFloors[] = {
    {"BelowWithAFloorEndsWith8", "--duration 0.5 --rate 100 --min-rate-ratio 0.5", 8, true},
    {"BelowWithoutAFloorWarns", "--duration 0.5 --rate 100", 0, true},
    {"ReachableRateWithAFloor", "--duration 0.5 --rate 2 --min-rate-ratio 0.5", 0, false},
    // Sent late, the requests of --repeat take the time they took, not
    // the time their slots were given.
    {"BelowOverARepeatEndsWith8", "--repeat 5 --rate 100 --min-rate-ratio 0.5", 8, true},
    // Each request out before the next slot: the schedule was kept.
    {"KeptOverARepeatMeetsARatioOfOne", "--repeat 2 --rate 2 --min-rate-ratio 1", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadCliRateFloor, testing::ValuesIn(kRateFloors),
                         [](const testing::TestParamInfo<RateFloorCase>& p) { return p.param.name; });

struct ThresholdRunCase {
    const char* name;
    std::string arguments;
    int status;
    std::vector<std::string> said; // lines or parts of lines of the output
};

void PrintTo(const ThresholdRunCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadCliThresholds : public testing::TestWithParam<ThresholdRunCase> { };

// Twenty exchanges with the stand-in: a rate no HSM makes is missed and
// named with its value and limit, and ends the run with 8; limits any run
// meets end it with 0; a threshold that is none is refused before any load.
TEST_P(LoadCliThresholds, DecideTheExitStatus)
{
    const ThresholdRunCase& c = GetParam();
    hsmsim::Server server(testsupport::threeListeners());
    const testsupport::ProgramRun run =
        runCli("--type cpcc --repeat 20 " + c.arguments + " --port " + std::to_string(server.portOf(vaultcheck::CommandType::Cpcc)) +
               " 127.0.0.1 0102 2>&1");
    EXPECT_EQ(run.status, c.status) << run.out;
    for (const std::string& said : c.said) {
        EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
    }
    if (c.status == 1) {
        EXPECT_EQ(server.stats().requests, 0u) << "refused before any load";
    }
}

// clang-format off
const ThresholdRunCase kThresholdRuns[] = {
    {"MissedEndsWith8", "--threshold 'rate>=1000000000' --threshold 'p99<1h'", 8,
     {"\nthresholds: 1 of 2 met\n", "  rate>=1000000000: missed: rate ", ", limit >= 1000000000.0/s\n",
      "  p99<1h: met (p99 "}},
    {"MetEndsWith0", "--threshold 'p99<1h' --threshold 'failures<=0' --threshold 'max<=3600s'", 0,
     {"\nthresholds: 3 of 3 met\n"}},
    {"MissedInJson", "--format json --threshold 'max<1us'", 8, {R"("expression":"max<1us")", R"("met":false)"}},
    {"MalformedIsRefused", "--threshold 'p99<5'", 1, {"--threshold: p99<5: a latency limit is a time with a unit"}},
    {"UnexpectedNeedsExpectations", "--threshold 'unexpected<=0'", 1,
     {"--threshold: unexpected<=0: unexpected needs --expect-error or --expect-reply"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadCliThresholds, testing::ValuesIn(kThresholdRuns),
                         [](const testing::TestParamInfo<ThresholdRunCase>& p) { return p.param.name; });

std::string contentOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(LoadCli, HistogramAndPlotFilesDescribeTheRun)
{
    hsmsim::Server server(testsupport::threeListeners());
    const std::string dir = testing::TempDir();
    const std::string histogram = dir + "/run.hgrm";
    const std::string plot = dir + "/run.svg";
    const testsupport::ProgramRun run =
        runCli("--type racal --repeat 300 --concurrency 2 --histogram " + histogram + " --plot " + plot +
               " --port " + std::to_string(server.portOf(vaultcheck::CommandType::Racal)) + " 127.0.0.1 NC");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string distribution = contentOf(histogram);
    EXPECT_EQ(distribution.rfind("       Value   Percentile   TotalCount 1/(1-Percentile)\n\n", 0), 0u)
        << distribution;
    EXPECT_TRUE(std::regex_search(distribution, std::regex(R"( 1\.000000 +300 +inf\n#\[Mean)"))) << distribution;
    EXPECT_NE(distribution.find("Total count    =          300]"), std::string::npos) << distribution;
    const std::string svg = contentOf(plot);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("class=\"rate\""), std::string::npos);
    EXPECT_NE(svg.find("300 replies"), std::string::npos);
    EXPECT_EQ(svg.find("class=\"failed\""), std::string::npos) << "nothing failed";
}

struct FigureFileCase {
    const char* name;
    const char* option;
    const char* path;
    int status;
    bool ran; // the report printed
};

class LoadCliFigureFiles : public testing::TestWithParam<FigureFileCase> { };

// A path that cannot be opened is refused before any load; one that takes
// no bytes is found after the run, whose report still prints.
TEST_P(LoadCliFigureFiles, ThatCannotBeWrittenAreSaid)
{
    const FigureFileCase& c = GetParam();
    hsmsim::Server server(testsupport::threeListeners());
    const testsupport::ProgramRun run = runCli(std::string("--repeat 20 ") + c.option + " " + c.path + " --port " +
                                               std::to_string(server.port(0)) + " 127.0.0.1 01 2>&1");
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(std::string(c.option) + " " + c.path + ": cannot write it ("), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("exchanges: 20 ") != std::string::npos, c.ran) << run.out;
}

const FigureFileCase kFigureFiles[] = {
    {"HistogramInAMissingFolder", "--histogram", "/nonexistent-folder/run.hgrm", 1, false},
    {"PlotInAMissingFolder", "--plot", "/nonexistent-folder/run.svg", 1, false},
    {"HistogramOnAFullDevice", "--histogram", "/dev/full", 7, true},
    {"PlotOnAFullDevice", "--plot", "/dev/full", 7, true},
};

INSTANTIATE_TEST_SUITE_P(Table, LoadCliFigureFiles, testing::ValuesIn(kFigureFiles),
                         [](const testing::TestParamInfo<FigureFileCase>& p) { return p.param.name; });

// Two figures in one file would leave only the one written last, and a
// file opened only to be sure of it keeps what it held until the run
// replaces it.
TEST(LoadCli, FigureFilesAreOneEachAndKeptUntilTheRunWritesThem)
{
    hsmsim::Server server(testsupport::threeListeners());
    const std::string kept = testing::TempDir() + "/kept.hgrm";
    std::ofstream(kept) << "an earlier run\n";
    const std::string port = std::to_string(server.port(0));
    const testsupport::ProgramRun twice =
        runCli("--repeat 20 --histogram " + kept + " --plot " + testing::TempDir() + "/./kept.hgrm --port " + port +
               " 127.0.0.1 01 2>&1");
    EXPECT_EQ(twice.status, 1) << twice.out;
    EXPECT_NE(twice.out.find("--histogram and --plot name one file"), std::string::npos) << twice.out;
    EXPECT_EQ(twice.out.find("exchanges:"), std::string::npos) << twice.out;
    EXPECT_EQ(contentOf(kept), "an earlier run\n");
    // A plot that cannot be had refuses the run before the histogram's
    // file is touched.
    const testsupport::ProgramRun refused = runCli("--repeat 20 --histogram " + kept +
                                                   " --plot /nonexistent-folder/run.svg --port " + port + " 127.0.0.1 01");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(contentOf(kept), "an earlier run\n");
    // Nor is a file it had to make left behind, empty.
    const std::string made = testing::TempDir() + "/made.hgrm";
    std::remove(made.c_str());
    EXPECT_EQ(runCli("--repeat 20 --histogram " + made + " --plot /nonexistent-folder/run.svg --port " + port +
                     " 127.0.0.1 01")
                  .status,
              1);
    EXPECT_FALSE(std::ifstream(made).is_open());
    // A second name of the same file is the same file.
    const std::string linked = testing::TempDir() + "/linked.hgrm";
    std::remove(linked.c_str());
    ASSERT_EQ(::link(kept.c_str(), linked.c_str()), 0);
    EXPECT_EQ(runCli("--repeat 20 --histogram " + kept + " --plot " + linked + " --port " + port + " 127.0.0.1 01")
                  .status,
              1);
    EXPECT_EQ(contentOf(kept), "an earlier run\n");
}

TEST(LoadCli, AHugeRepeatWithADurationStaysSmall)
{
    hsmsim::Server server(testsupport::threeListeners());
    const testsupport::ProgramRun run =
        runCli("--repeat 1000000000 --duration 1 --connection keep --concurrency 4 --format json --port " +
               std::to_string(server.port(0)) + " 127.0.0.1 01");
    ASSERT_EQ(run.status, 0) << run.out;
    std::printf("--repeat 1000000000 --duration 1: %s exchanges, peak resident memory %ld KiB\n",
                nlohmann::json::parse(run.out)["exchanges"].dump().c_str(), run.peakKiB);
    // A slot held in memory each would take gigabytes. Under the sanitizers
    // the figure is mostly their shadow and the quarantine of freed memory
    // (up to 256 MiB of it, reached the sooner the more exchanges a second
    // the run makes), so the bound is theirs: still far below gigabytes.
    const long limitKiB = testsupport::underAddressSanitizer() ? 512 * 1024 : 64 * 1024;
    EXPECT_LT(run.peakKiB, limitKiB);
}

TEST(LoadCli, OutOfLocalSocketsIsCountedApartAndTheRateStaysHonest)
{
    if (testsupport::underAddressSanitizer()) {
        // Out of descriptors, the sanitizers' own runtime cannot read what its
        // checks need and reports a false error.
        GTEST_SKIP() << "descriptor exhaustion is tested in the plain build";
    }
    hsmsim::Server server(testsupport::threeListeners());
    // Sixteen workers where the process may hold only a few descriptors.
    const testsupport::ProgramRun run = runCli("--repeat 2000 --concurrency 16 --connection new --format json --port " +
                                                   std::to_string(server.port(0)) + " 127.0.0.1 01",
                                               "ulimit -n 10; exec ");
    EXPECT_EQ(run.status, 4) << run.out;
    const auto report = nlohmann::json::parse(run.out);
    const auto replies = report["outcomes"]["reply"].get<double>();
    EXPECT_GT(report["outcomes"]["no_local_socket"].get<int>(), 0) << run.out;
    EXPECT_EQ(report["outcomes"]["connect_failed"], 0) << run.out;
    EXPECT_NEAR(report["rate"].get<double>(), replies / report["seconds"].get<double>(), 1.0);
}

// Kept connections share a loop: those that cannot have a socket are
// tried again in turn, and hold up none of those that opened, which go on
// exchanging.
TEST(LoadCli, KeptConnectionsWithoutASocketHoldUpNoneOfTheirLoop)
{
    if (testsupport::underAddressSanitizer()) {
        GTEST_SKIP() << "descriptor exhaustion is tested in the plain build";
    }
    hsmsim::Server server(testsupport::threeListeners());
    const testsupport::ProgramRun run =
        runCli("--duration 0.5 --concurrency 40 --threads 1 --connection keep --format json --port " +
                   std::to_string(server.port(0)) + " 127.0.0.1 01",
               "ulimit -n 24; exec ");
    EXPECT_EQ(run.status, 4) << run.out;
    const auto report = nlohmann::json::parse(run.out);
    const auto opened = report["connections_opened"].get<std::uint64_t>();
    EXPECT_GT(opened, 0u) << run.out;
    EXPECT_GT(report["outcomes"]["no_local_socket"].get<std::uint64_t>(), 0u) << run.out;
    // Each connection that opened made more than its first exchange.
    EXPECT_GT(report["outcomes"]["reply"].get<std::uint64_t>(), 2 * opened) << run.out;
}

} // namespace

namespace {

struct ExpectCase {
    const char* name;
    vaultcheck::Connection connection;
    unsigned pipeline;
    const char* errorCode; // hsmsim's answer; "": a normal reply
    const char* replyPattern;
    std::uint64_t unexpected;
};

class LoadExpectations : public testing::TestWithParam<ExpectCase> { };

TEST_P(LoadExpectations, CountsRepliesThatMissThemApart)
{
    const ExpectCase& c = GetParam();
    hsmsim::ServerConfig config = testsupport::threeListeners();
    config.listeners[1].framing.errorCode = c.errorCode;
    hsmsim::Server server(config);
    auto expect = std::make_shared<vaultcheck::Expectations>();
    expect->errorCodes = {"00"};
    expect->reply = vaultcheck::CompilePattern(c.replyPattern);
    const LoadOptions options{
        .repeat = 60, .concurrency = 2, .connection = c.connection, .pipeline = c.pipeline, .expect = expect};
    const LoadReport report = run(inputsFor(server, 1), options);
    ASSERT_TRUE(report.allReplied()) << vaultcheck::FormatLoadReport(report);
    EXPECT_TRUE(report.expectations);
    EXPECT_EQ(report.unexpected, c.unexpected);
    if (c.unexpected == report.exchanges) {
        EXPECT_EQ(report.goodRate, 0.0);
    } else {
        EXPECT_EQ(report.goodRate, report.rate);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LoadExpectations,
    testing::Values(ExpectCase{"NewAllMet", vaultcheck::Connection::New, 1, "", "^ND007B4D", 0},
                    ExpectCase{"NewErrorReplies", vaultcheck::Connection::New, 1, "15", "^ND", 60},
                    ExpectCase{"KeptAllMet", vaultcheck::Connection::Keep, 4, "", "^ND007B4D", 0},
                    ExpectCase{"KeptReplyMissed", vaultcheck::Connection::Keep, 4, "", "^NDXX", 60},
                    ExpectCase{"KeptErrorReplies", vaultcheck::Connection::Keep, 1, "15", "^ND", 60}),
    [](const testing::TestParamInfo<ExpectCase>& param) { return std::string(param.param.name); });

} // namespace
