// Stopping a load run from another thread: the stop wakes a worker waiting
// for its next slot, keeps the time it was first asked for, and the run
// then reports what it did, marked stopped.
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "load_run.h"
#include "load_stop.h"
#include "stand_in_hsm.h"
#include "stand_in_inputs.h"

namespace {

using namespace std::chrono_literals;
using Clock = vaultcheck::LoadStop::Clock;

TEST(LoadStop, LetsASlotThatHasComeGoWithoutWaiting)
{
    vaultcheck::LoadStop stop;
    EXPECT_TRUE(stop.sleepUntil(Clock::now() - 1s));
    EXPECT_FALSE(stop.requested());
    EXPECT_FALSE(stop.at().has_value());
}

// The sleep ends early by design and the clock is watched for the rest:
// a slot never goes out before its time, however near or far it is.
class LoadStopSlots : public testing::TestWithParam<Clock::duration> { };

TEST_P(LoadStopSlots, NeverGoBeforeTheirTime)
{
    vaultcheck::LoadStop stop;
    for (int i = 0; i < 20; ++i) {
        const auto when = Clock::now() + GetParam();
        ASSERT_TRUE(stop.sleepUntil(when));
        ASSERT_GE(Clock::now(), when);
    }
}

INSTANTIATE_TEST_SUITE_P(Ahead, LoadStopSlots,
                         testing::Values(Clock::duration(1us), vaultcheck::LoadStop::kSpin / 2,
                                         vaultcheck::LoadStop::kSpin, vaultcheck::LoadStop::kSpin + 1us, 1ms, 5ms));

TEST(LoadStop, RefusesEverySlotOnceAskedFor)
{
    vaultcheck::LoadStop stop;
    stop.request();
    EXPECT_TRUE(stop.requested());
    EXPECT_FALSE(stop.sleepUntil(Clock::now() - 1s));
    EXPECT_FALSE(stop.sleepUntil(Clock::now() + 1h));
}

TEST(LoadStop, KeepsTheTimeItWasFirstAskedFor)
{
    vaultcheck::LoadStop stop;
    stop.request();
    const auto first = stop.at();
    ASSERT_TRUE(first.has_value());
    std::this_thread::sleep_for(2ms);
    stop.request();
    EXPECT_EQ(stop.at(), first);
}

TEST(LoadStop, WakesAWaitForALaterSlot)
{
    vaultcheck::LoadStop stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(50ms);
        stop.request();
    });
    const auto began = Clock::now();
    EXPECT_FALSE(stop.sleepUntil(began + 20s));
    // Woken by the stop, not by the time (the bound only catches that).
    EXPECT_LT(Clock::now() - began, 15s);
    stopper.join();
}

// One request every 2 s for 20 s: once the first has its reply, the worker
// waits for its next slot, and the stop ends the run there, not at the end
// of the duration (the bound only catches that).
TEST(LoadRun, AStopEndsARunWaitingForItsNextSlot)
{
    hsmsim::Server server(testsupport::threeListeners());
    vaultcheck::LoadStop stop;
    std::thread stopper([&] {
        while (server.stats().requests == 0) {
            std::this_thread::sleep_for(5ms);
        }
        stop.request();
    });
    const auto began = Clock::now();
    auto ran = vaultcheck::RunLoad(
        testsupport::inputsFor(server, 2),
        {.duration = 20s, .concurrency = 1, .connection = vaultcheck::Connection::Keep, .rate = 0.5}, {}, &stop);
    const auto took = Clock::now() - began;
    stopper.join();
    ASSERT_TRUE(std::holds_alternative<vaultcheck::LoadReport>(ran));
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.exchanges, 1u);
    EXPECT_TRUE(report.allReplied());
    EXPECT_EQ(report.slotsNotSent, 0u) << "the slots left were cancelled, not passed by the clock";
    EXPECT_LT(took, 15s);
}

} // namespace
