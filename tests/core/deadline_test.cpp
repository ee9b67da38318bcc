// One meaning of a limit for every wait: 0 ms is no deadline, never one
// that has already passed.
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "deadline.h"

namespace {

using std::chrono::milliseconds;

struct LimitCase {
    const char* name;
    milliseconds limit;
    // Whether the limit must give no deadline at all; after the sleep, passed() is expected to be
    // the exact opposite.
    bool none;
};

class Deadlines : public testing::TestWithParam<LimitCase> { };

TEST_P(Deadlines, AreSetOnlyForAPositiveLimit)
{
    const LimitCase& c = GetParam();
    const vaultcheck::Deadline deadline = vaultcheck::DeadlineAfter(c.limit);
    EXPECT_EQ(deadline.isNone(), c.none);
    // 20 ms is well over the 1 ms row's limit, so that deadline must have run out by the next
    // check, while the rows of 0 and -5 ms must still say it has not.
    std::this_thread::sleep_for(milliseconds(20));
    // A limit that is set and short has passed by now; none never passes.
    EXPECT_EQ(deadline.passed(), !c.none);
    if (!c.none) {
        // About 19 ms past the limit, the time left is zero and not a negative span.
        EXPECT_EQ(deadline.left(), vaultcheck::Deadline::Clock::duration::zero());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Deadlines,
                         testing::Values(LimitCase{"ZeroIsNoDeadline", milliseconds(0), true},
                                         LimitCase{"NegativeIsNoDeadline", milliseconds(-5), true},
                                         LimitCase{"OneMillisecondPasses", milliseconds(1), false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Deadline, ALongLimitHasItsTimeLeft)
{
    const vaultcheck::Deadline deadline = vaultcheck::DeadlineAfter(std::chrono::hours(1));
    EXPECT_FALSE(deadline.passed());
    // The clock runs on between the making of the deadline and these checks, so the time left is
    // held to a range and not to exactly one hour; a stall of under a minute does no harm.
    EXPECT_GT(deadline.left(), std::chrono::minutes(59));
    EXPECT_LE(deadline.left(), std::chrono::hours(1));
}

struct SecondsCase {
    const char* name;
    double seconds;
    milliseconds limit;
};

class LimitsInSeconds : public testing::TestWithParam<SecondsCase> { };

// A limit above 0 is never 0, which is no limit at all.
TEST_P(LimitsInSeconds, RoundUpToAtLeastOneMillisecond)
{
    EXPECT_EQ(vaultcheck::LimitOfSeconds(GetParam().seconds), GetParam().limit);
}

// 0.0011 s is 1.1 ms and becomes 2. The double nearest to 0.07 lies a little above it, yet the
// limit must be 70 ms and not 71. The largest row's 2000000000 ms still fits a signed 32-bit
// count, whose top is 2147483647.
INSTANTIATE_TEST_SUITE_P(Table, LimitsInSeconds,
                         testing::Values(SecondsCase{"ZeroIsNoLimit", 0, milliseconds(0)},
                                         SecondsCase{"HalfAMillisecond", 0.0005, milliseconds(1)},
                                         SecondsCase{"ANanosecond", 1e-9, milliseconds(1)},
                                         SecondsCase{"APartMillisecondRoundsUp", 0.0011, milliseconds(2)},
                                         SecondsCase{"WholeMillisecondsStay", 0.07, milliseconds(70)},
                                         SecondsCase{"Seconds", 1.5, milliseconds(1500)},
                                         SecondsCase{"TheLargest", 2000000, milliseconds(2000000000)}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
