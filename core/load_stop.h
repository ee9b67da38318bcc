// Ends a load run early from another thread, as the command line does when
// it is interrupted: no request goes out after the stop, and what is in
// flight then gets at most the reply limit to come back.
#ifndef VAULTCHECK_LOAD_STOP_H
#define VAULTCHECK_LOAD_STOP_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace vaultcheck {

class LoadStop {
public:
    using Clock = std::chrono::steady_clock;

    // Safe from any thread, but not from a signal handler: it wakes the
    // workers waiting for their next slot.
    void request();
    bool requested() const { return requested_.load(std::memory_order_acquire); }
    // When the stop was first asked for, if it was.
    std::optional<Clock::time_point> at() const;

    // Waits until when: true then (never before), false as soon as a stop
    // is asked for. The system's sleep ends late by its wake-up time, so
    // the sleep ends kSpin early and the rest is watched on the clock.
    bool sleepUntil(Clock::time_point when);

    // The part of a wait spent watching the clock rather than asleep.
    static constexpr Clock::duration kSpin = std::chrono::microseconds(60);

private:
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    std::optional<Clock::time_point> at_;
    std::atomic<bool> requested_{false};
};

} // namespace vaultcheck

#endif
