// vaultcheck-cli as a process where the name's look-up never answers: run
// in namespaces of its own whose only DNS server, on loopback, takes the
// queries and stays silent for far longer than the test waits. The look-up
// is held to the connect limit and reported as timed out at the look-up.
#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "program_child.h"

namespace {

using namespace std::chrono_literals;

// What silent_resolver_run exits with where the system gives no namespaces.
constexpr int kNoNamespaces = 77;

struct LookUpCase {
    const char* name;
    std::vector<std::string> mode;
    int status;
};

void PrintTo(const LookUpCase& c, std::ostream* os)
{
    *os << c.name;
}

class StalledLookUp : public testing::TestWithParam<LookUpCase> { };

TEST_P(StalledLookUp, IsHeldToTheConnectLimitAndNamed)
{
    const LookUpCase& c = GetParam();
    std::vector<std::string> args{VAULTCHECK_CLI, "-t", "1", "--connect-timeout", "1", "--format", "json"};
    args.insert(args.end(), c.mode.begin(), c.mode.end());
    // .test never resolves in public DNS (RFC 6761); here it goes only to
    // the silent server.
    args.insert(args.end(), {"hsm.test:1500", "01"});
    const auto began = std::chrono::steady_clock::now();
    testsupport::ProgramChild cli(SILENT_RESOLVER_RUN, args);
    const testsupport::ProgramRun run = cli.finish(120s);
    const auto took = std::chrono::steady_clock::now() - began;
    if (run.status == kNoNamespaces) {
        GTEST_SKIP() << "no user and network namespaces on this system";
    }
    EXPECT_EQ(run.status, c.status) << run.out;
    ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    const auto out = nlohmann::json::parse(run.out);
    if (out.contains("outcomes")) {
        EXPECT_EQ(out["outcomes"]["connect_failed"], out["exchanges"]) << run.out;
        EXPECT_EQ(out["connect_failures"], out["exchanges"]) << run.out;
    } else {
        EXPECT_EQ(out["cause"], "timed_out") << run.out;
        EXPECT_EQ(out["message"],
                  "cannot connect to the HSM at hsm.test:1500: the look-up of the name timed out "
                  "after 1 s")
            << run.out;
    }
    // The resolver would wait 30 s; the limit is 1 s, and the bound only
    // catches the wait for the resolver.
    EXPECT_LT(took, 10s);
}

// clang-format off
const LookUpCase kLookUps[] = {
    {"SingleExchange", {}, 3},
    {"LoadRun", {"--repeat", "3"}, 4},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, StalledLookUp, testing::ValuesIn(kLookUps),
                         [](const testing::TestParamInfo<LookUpCase>& p) { return p.param.name; });

} // namespace
