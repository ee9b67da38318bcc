// vaultcheck-cli's load mode interrupted as a process: the first SIGINT or
// SIGTERM stops the run, which reports what it did, marked interrupted,
// and ends with 128 plus the signal's number; a second ends it at once.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "program_child.h"
#include "stand_in_hsm.h"

namespace {

using namespace std::chrono_literals;

// Far longer than any test waits: only a signal ends these runs.
const std::vector<std::string> kLongRun{"--type", "cpcc", "--duration", "3600", "--format", "json"};

// Waits until the stand-in has taken at least count requests.
bool requestsReach(const hsmsim::Server& server, std::uint64_t count)
{
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (server.stats().requests < count) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

std::vector<std::string> argumentsFor(const hsmsim::Server& server, const std::vector<std::string>& extra)
{
    std::vector<std::string> args = kLongRun;
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--port", std::to_string(server.portOf(vaultcheck::CommandType::Cpcc)), "127.0.0.1", "0102"});
    return args;
}

struct SignalCase {
    const char* name;
    int signal;
    int status;
    std::vector<std::string> extra;
};

void PrintTo(const SignalCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadCliInterrupted : public testing::TestWithParam<SignalCase> { };

TEST_P(LoadCliInterrupted, ReportsWhatWasDoneAndEndsWithTheSignalsStatus)
{
    const SignalCase& c = GetParam();
    hsmsim::Server server(testsupport::threeListeners());
    testsupport::ProgramChild cli(VAULTCHECK_CLI, argumentsFor(server, c.extra));
    ASSERT_TRUE(requestsReach(server, 10));
    cli.signal(c.signal);
    const testsupport::ProgramRun run = cli.finish(60s);
    EXPECT_EQ(run.status, c.status) << run.out;
    ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    const auto report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["interrupted"], true);
    // Every request the stand-in took before the signal was counted, and
    // the few in flight at the stop came back within the reply limit.
    EXPECT_GE(report["exchanges"].get<std::uint64_t>(), 10u);
    EXPECT_EQ(report["outcomes"]["reply"], report["exchanges"]) << run.out;
    EXPECT_EQ(report["abandoned"], 0);
}

// clang-format off
const SignalCase kSignals[] = {
    {"SigintConnectionPerExchange", SIGINT, 130, {"--connection", "new"}},
    {"SigtermConnectionPerExchange", SIGTERM, 143, {"--connection", "new"}},
    {"SigintKeptOpenPipelined", SIGINT, 130, {"--connection", "keep", "--pipeline", "4", "--concurrency", "2"}},
    {"SigtermKeptOpen", SIGTERM, 143, {"--connection", "keep"}},
    {"SigintOpenLoop", SIGINT, 130, {"--connection", "keep", "--rate", "200"}},
    {"SigtermOpenLoop", SIGTERM, 143, {"--connection", "new", "--rate", "200"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadCliInterrupted, testing::ValuesIn(kSignals),
                         [](const testing::TestParamInfo<SignalCase>& p) { return p.param.name; });

// An HSM that never replies, and a reply limit of 30 s: after the first
// SIGINT the run would wait that long for what is in flight; a second
// ends it at once, with no report.
TEST(LoadCli, ASecondSigintEndsTheRunAtOnce)
{
    hsmsim::Server server(testsupport::threeListeners(hsmsim::Fault::Silent));
    testsupport::ProgramChild cli(VAULTCHECK_CLI, argumentsFor(server, {"--connection", "keep", "--timeout", "30"}));
    ASSERT_TRUE(requestsReach(server, 1));
    cli.signal(SIGINT);
    ASSERT_TRUE(cli.waitForError("interrupted", 30s)) << "the first SIGINT was taken";
    cli.signal(SIGINT);
    // Well before the reply limit; the bound only catches a hang.
    const testsupport::ProgramRun run = cli.finish(20s);
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.out, "") << "no report";
}

} // namespace
