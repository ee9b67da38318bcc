// What every part of a load run shares, whether its exchanges run on
// threads (a connection per exchange) or on event loops (kept
// connections): the schedule they take their requests from, and the tally
// each thread or loop keeps of its own exchanges, merged at the end.
#ifndef VAULTCHECK_LOAD_TALLY_H
#define VAULTCHECK_LOAD_TALLY_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deadline.h"
#include "latency_histogram.h"
#include "load_counts.h"
#include "load_run.h"
#include "load_stop.h"

namespace vaultcheck::load {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

// Why a worker sends no more.
enum class Ending {
    Go,        // not ending: the slot may go out
    Scheduled, // its next slot is at or past the end of the duration
    Late,      // its next slot is before the end, but the clock has passed it
    Stopped,   // a stop was asked for
    Repeated,  // --repeat's requests have all gone out
};

// What all workers share: when counting starts, when sending ends, and how
// many counted requests are left.
struct Schedule {
    Clock::time_point start;
    Clock::time_point countFrom;
    std::optional<Clock::time_point> stopAt;
    std::uint64_t repeat = 0;
    std::chrono::milliseconds replyLimit{0};
    LoadStop* stop = nullptr;
    std::atomic<std::uint64_t> counted{0};
    std::atomic<bool> clockEnded{false};
    // Requests numbered so far, warm-up included, over all workers.
    std::atomic<std::uint64_t> numbered{0};

    // The header of the next request, with --header-seq.
    std::string nextHeader(std::size_t width);
    // May a request scheduled at slot go out now, and does it count?
    Ending take(Clock::time_point slot, Clock::time_point now, bool& counts);
    // Replies still due when the run ended get the reply limit from then;
    // none when the run ends by --repeat or the limit is 0 (as long as the
    // system waits).
    Deadline drainDeadline() const;
};

// Latencies by the whole second of the counted run their requests went out
// in, over all workers. Each worker gathers its own for one second at a
// time and adds them here when it moves on to another, so the lock is
// taken about once a second a worker.
class LatencyBySecond {
public:
    void add(std::size_t second, const LatencyHistogram& part);
    std::vector<SecondLatency> figures() const;

private:
    mutable std::mutex mutex_;
    std::vector<LatencyHistogram> seconds_;
};

// One thread's or loop's own counts, and what the run's end needs
// besides: when its last exchange ended, and in open loop its last counted
// request's slot and when that went out.
struct Tally {
    LoadCounts counts;
    Clock::time_point last{};
    Clock::time_point lastSlot{};
    Clock::time_point lastSent{};
    // Read by the progress thread while the run goes on.
    std::atomic<std::uint64_t> replies{0};
    std::atomic<std::uint64_t> failures{0};

    // Adds other's counts to these, and takes the later of each time; for
    // the run's end, once the threads or loops are done.
    void merge(const Tally& other);
};

// Counts the exchanges of one thread or loop into its tally.
class Recorder {
public:
    Recorder(const LoadOptions& options, CommandType type, Schedule& schedule, Tally& tally, LatencyBySecond& bySecond)
        : options_(options), type_(type), schedule_(schedule), tally_(tally), bySecond_(bySecond)
    {
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder() { addSecondLatency(); }

    // An exchange whose request went out at slot ended at done. cause: why
    // a failure failed (failure_cause.h), for the outcomes HasCause names.
    void record(Clock::time_point slot, bool counts, Outcome outcome, std::string_view cause, Clock::time_point done,
                const std::string& errorCode = {}, const std::string& replyText = {});
    // How a connect for a counted request ended: opened, failed, or (no
    // local socket) neither.
    void connected(bool counts, Outcome outcome);
    // A request in flight when the run ended, not answered by its end.
    void abandon(Clock::time_point slot, bool counts, Clock::time_point now);
    void stray(bool counts)
    {
        if (counts) {
            ++tally_.counts.strayReplies;
        }
    }
    // Open loop: a counted request due at slot went out at sent.
    void sentLate(Clock::time_point slot, Clock::time_point sent);
    // Open loop: slots from slot on, interval apart, that the clock passed
    // before the end of the duration.
    void notSent(Clock::time_point slot, Clock::duration interval);

private:
    std::size_t secondOf(Clock::time_point when) const;
    void countInSecond(std::vector<std::uint64_t>& timeline, Clock::time_point when) const;
    void recordInSecond(Clock::time_point slot, double latency);
    void addSecondLatency();

    const LoadOptions& options_;
    CommandType type_;
    Schedule& schedule_;
    Tally& tally_;
    LatencyBySecond& bySecond_;
    std::size_t latencySecond_ = 0;
    LatencyHistogram secondLatency_;
};

// Open loop: the time between one connection's or worker's slots, each
// keeping its share of the rate; zero in closed loop.
Clock::duration IntervalOf(const LoadOptions& options);
// Its first slot: the workers' slots interleaved so the whole is evenly
// spaced.
Clock::time_point FirstSlotOf(const LoadOptions& options, const Schedule& schedule, unsigned index);

} // namespace vaultcheck::load

#endif
