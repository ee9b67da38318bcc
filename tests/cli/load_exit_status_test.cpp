// Load mode's exit status from the report: failures first, then missed
// thresholds, then a floor on the rate, when one was set.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "exit_status.h"
#include "load/load_exit_status.h"

namespace {

using vaultcheck::LoadReport;
using vaultcheck::Outcome;

// What a load run reported and the status it must end in. A floor of 0.9 with 100 requests a
// second asked for means at least 90: 80 achieved is below it, 91 is not. With no floor set, 50 of
// 100 still ends in 0.
struct StatusCase {
    const char* name;
    std::uint64_t replies;
    std::uint64_t failed;
    std::uint64_t abandoned;
    double requested; // 0: closed loop
    double achieved;
    double minRateRatio; // 0: none set
    int status;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadExitStatus : public testing::TestWithParam<StatusCase> { };

// Failures outrank the rate: one failed exchange at 80 of 100 gives kLoadHadFailures, though the
// floor is missed too. A run that made no exchange at all counts as failed as well, not as merely
// slow.
TEST_P(LoadExitStatus, FollowsTheReport)
{
    const StatusCase& c = GetParam();
    LoadReport r;
    // The outcomes are counted in an array indexed by the enum's value, hence the cast.
    r.outcomes[static_cast<std::size_t>(Outcome::Reply)] = c.replies;
    r.outcomes[static_cast<std::size_t>(Outcome::ExchangeFailed)] = c.failed;
    r.abandoned = c.abandoned;
    // An abandoned request counts as an exchange but has no entry among the outcomes set here, so
    // the sum has to add it separately.
    r.exchanges = c.replies + c.failed + c.abandoned;
    r.requestedRate = c.requested;
    r.achievedRate = c.achieved;
    EXPECT_EQ(vaultcheck::cli::LoadExitStatus(r, c.minRateRatio), c.status);
}

using vaultcheck::cli::kLoadHadFailures;
using vaultcheck::cli::kRateBelowMinimum;

// clang-format off
const StatusCase kStatuses[] = {
    {"AllRepliedClosedLoop",             10, 0, 0,   0,  50, 0,   0},
    {"AllRepliedOnRate",                 10, 0, 0, 100, 100, 0.9, 0},
    {"BelowTheWarningWithoutAFloor",     10, 0, 0, 100,  50, 0,   0},
    {"BelowTheFloor",                    10, 0, 0, 100,  80, 0.9, kRateBelowMinimum},
    {"JustAboveTheFloor",                10, 0, 0, 100,  91, 0.9, 0},
    {"AFailureBelowTheFloor",             9, 1, 0, 100,  80, 0.9, kLoadHadFailures},
    {"AnAbandonedRequest",                9, 0, 1, 100, 100, 0,   kLoadHadFailures},
    {"NothingMade",                       0, 0, 0, 100,   0, 0.9, kLoadHadFailures},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadExitStatus, testing::ValuesIn(kStatuses),
                         [](const testing::TestParamInfo<StatusCase>& p) { return p.param.name; });

} // namespace

namespace {

struct UnexpectedCase {
    const char* name;
    std::uint64_t replies;
    std::uint64_t failed;
    bool checked; // the replies were checked against expectations
    std::uint64_t unexpected;
    // Either a count, "3", or a share, "1%".
    const char* maxUnexpected; // "": none given
    int status;
};

void PrintTo(const UnexpectedCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadExitStatusWithExpectations : public testing::TestWithParam<UnexpectedCase> { };

// With no limit given, a single unexpected reply is enough for kNotAsAsked. A limit includes its
// own value: 1% of 500 is 5, so 5 unexpected replies end in 0 and 6 do not; with "3", 3 pass and 4
// do not. A failed exchange still comes first, even when the other 499 replies were all
// unexpected.
TEST_P(LoadExitStatusWithExpectations, CountsRepliesThatMissedThem)
{
    const UnexpectedCase& c = GetParam();
    LoadReport r;
    r.outcomes[static_cast<std::size_t>(Outcome::Reply)] = c.replies;
    r.outcomes[static_cast<std::size_t>(Outcome::ExchangeFailed)] = c.failed;
    r.exchanges = c.replies + c.failed;
    r.expectations = c.checked;
    r.unexpected = c.unexpected;
    // The 0 sets no floor on the rate, so failures and unexpected replies alone decide.
    EXPECT_EQ(vaultcheck::cli::LoadExitStatus(r, 0, vaultcheck::cli::UnexpectedLimitOf(c.maxUnexpected)), c.status);
}

using vaultcheck::cli::kNotAsAsked;

// clang-format off
const UnexpectedCase kUnexpected[] = {
    {"AllAsExpected",            500, 0, true,    0, "",    0},
    {"OneUnexpected",            500, 0, true,    1, "",    kNotAsAsked},
    {"AllUnexpected",            500, 0, true,  500, "",    kNotAsAsked},
    {"WithinACount",             500, 0, true,    3, "3",   0},
    {"PastACount",               500, 0, true,    4, "3",   kNotAsAsked},
    {"WithinAShare",             500, 0, true,    5, "1%",  0},
    {"PastAShare",               500, 0, true,    6, "1%",  kNotAsAsked},
    {"FailuresComeFirst",        499, 1, true,  499, "",    kLoadHadFailures},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadExitStatusWithExpectations, testing::ValuesIn(kUnexpected),
                         [](const testing::TestParamInfo<UnexpectedCase>& param) { return param.param.name; });

} // namespace

namespace {

// A threshold on failures or on unexpected replies replaces the built-in rule for them. 1 failure
// in 1000 is 0.1%, within "failures<0.5%", and ends in 0; 10 in 1000 is 1% and ends in
// kNotAsAsked, not kLoadHadFailures. Without such a threshold, one failure or one unexpected reply
// decides the status, even though "p99<5ms" is met.
struct ThresholdStatusCase {
    const char* name;
    std::uint64_t replies;
    std::uint64_t failed;
    std::uint64_t unexpected;   // with expectations checked
    std::vector<std::string> thresholds;
    int status;
};

void PrintTo(const ThresholdStatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoadExitStatusWithThresholds : public testing::TestWithParam<ThresholdStatusCase> { };

// 1000 exchanges at 100 replies a second (fewer with failures), each reply
// in 2 ms.
TEST_P(LoadExitStatusWithThresholds, FollowsTheVerdicts)
{
    // A run without exchanges ends in kLoadHadFailures even under "failures<=0", which its zero
    // failures would satisfy: a threshold cannot turn an empty run into a success.
    const ThresholdStatusCase& c = GetParam();
    LoadReport r;
    r.outcomes[static_cast<std::size_t>(Outcome::Reply)] = c.replies;
    r.outcomes[static_cast<std::size_t>(Outcome::ExchangeFailed)] = c.failed;
    r.exchanges = c.replies + c.failed;
    // As if the run had lasted ten seconds: 1000 replies make 100 a second, which just meets
    // "rate>=100" and misses "rate>=200".
    r.rate = static_cast<double>(c.replies) / 10;
    r.expectations = true;
    r.unexpected = c.unexpected;
    for (std::uint64_t i = 0; i < c.replies; ++i) {
        // In microseconds, so 2 ms. With equal latencies the percentiles agree, which is why
        // "p99<5ms" is met and "p50<1ms" is missed.
        r.latency.record(2000);
    }
    std::vector<vaultcheck::cli::Threshold> thresholds;
    for (const std::string& expression : c.thresholds) {
        // ParseThreshold returns a variant, and std::get throws if it does not hold a Threshold. A
        // mistyped expression in the table thus fails its test instead of dropping out of the
        // judgement.
        thresholds.push_back(std::get<vaultcheck::cli::Threshold>(vaultcheck::cli::ParseThreshold(expression)));
    }
    // The thresholds are judged first, and the status is then drawn from the report and those
    // verdicts. The floor of 0 and the nullopt switch off the other two limits, so neither can
    // hide what a threshold decides.
    EXPECT_EQ(vaultcheck::cli::LoadExitStatus(r, 0, std::nullopt, vaultcheck::cli::JudgeThresholds(r, thresholds)),
              c.status);
}

using vaultcheck::cli::kLoadHadFailures;
using vaultcheck::cli::kNotAsAsked;

// clang-format off
const ThresholdStatusCase kThresholdStatuses[] = {
    {"AllMet",                          1000, 0, 0, {"p99<5ms", "rate>=100"},            0},
    {"OneMissed",                       1000, 0, 0, {"p99<5ms", "rate>=200"},            kNotAsAsked},
    {"LatencyMissed",                   1000, 0, 0, {"p50<1ms"},                         kNotAsAsked},
    {"FailuresWithoutAFailuresThreshold", 999, 1, 0, {"p99<5ms"},                        kLoadHadFailures},
    {"FailuresWithinTheirThreshold",    999, 1, 0, {"failures<0.5%"},                    0},
    {"FailuresPastTheirThreshold",      990, 10, 0, {"failures<0.5%"},                   kNotAsAsked},
    {"NoExchangeWhateverTheThreshold",  0, 0, 0, {"failures<=0"},                        kLoadHadFailures},
    {"UnexpectedDecidedByItsThreshold", 1000, 0, 3, {"unexpected<=5"},                   0},
    {"UnexpectedPastItsThreshold",      1000, 0, 6, {"unexpected<=5"},                   kNotAsAsked},
    {"UnexpectedWithoutItsThreshold",   1000, 0, 1, {"p99<5ms"},                         kNotAsAsked},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, LoadExitStatusWithThresholds, testing::ValuesIn(kThresholdStatuses),
                         [](const testing::TestParamInfo<ThresholdStatusCase>& p) { return p.param.name; });

} // namespace
