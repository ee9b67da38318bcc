#include "load_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "kept_connection.h"
#include "reply_decoder.h"

namespace vaultcheck {

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

// What all workers share: when counting starts, when issuing stops, and how
// many counted requests are left.
struct Schedule {
    Clock::time_point start;
    Clock::time_point countFrom;
    std::optional<Clock::time_point> stopAt;
    std::uint64_t repeat = 0;
    std::atomic<std::uint64_t> counted{0};
    std::atomic<bool> stop{false};

    // May a request scheduled at slot go out, and does it count?
    bool take(Clock::time_point slot, bool& counts)
    {
        if (stop.load(std::memory_order_relaxed) || (stopAt && slot >= *stopAt)) {
            return false;
        }
        counts = slot >= countFrom;
        if (counts && repeat > 0 && counted.fetch_add(1, std::memory_order_relaxed) >= repeat) {
            return false;
        }
        return true;
    }
};

struct WorkerTally {
    std::array<std::uint64_t, kOutcomeCount> outcomes{};
    LatencyHistogram latency;
    std::vector<std::uint64_t> timeline;
    std::map<std::string, std::uint64_t> errorCodes;
    Clock::time_point last{};
    std::uint64_t connectionsOpened = 0;
    // Read by the progress thread while the worker runs.
    std::atomic<std::uint64_t> replies{0};
    std::atomic<std::uint64_t> failures{0};
};

class Worker {
public:
    Worker(const ExchangeInputs& inputs, const RequestFrame& frame, const LoadOptions& options, Schedule& schedule,
           WorkerTally& tally, unsigned index)
        : inputs_(inputs), frame_(frame), options_(options), schedule_(schedule), tally_(tally),
          racal_(inputs.type == CommandType::Racal)
    {
        if (options.rate > 0) {
            // Each worker keeps its share of the rate, the workers' slots
            // interleaved so the whole is evenly spaced.
            interval_ = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(options.concurrency / options.rate));
            next_ = schedule.start +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(index / options.rate));
        }
    }

    void run()
    {
        if (options_.connection == Connection::New) {
            runNew();
        } else {
            runKeep();
        }
    }

private:
    Clock::time_point nextSlot()
    {
        if (interval_ == Clock::duration::zero()) {
            return Clock::now();
        }
        const Clock::time_point slot = next_;
        next_ += interval_;
        return slot;
    }

    void record(Clock::time_point slot, bool counts, Outcome outcome, const std::string& errorCode)
    {
        if (!counts) {
            return;
        }
        const Clock::time_point done = Clock::now();
        ++tally_.outcomes[static_cast<std::size_t>(outcome)];
        tally_.last = std::max(tally_.last, done);
        if (outcome != Outcome::Reply) {
            tally_.failures.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        tally_.replies.fetch_add(1, std::memory_order_relaxed);
        tally_.latency.record(Micros(done - slot).count());
        const auto second = static_cast<std::size_t>(std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::seconds>(done - schedule_.countFrom).count()));
        if (tally_.timeline.size() <= second) {
            tally_.timeline.resize(second + 1);
        }
        ++tally_.timeline[second];
        if (racal_ && !errorCode.empty()) {
            ++tally_.errorCodes[errorCode];
        }
    }

    void runNew()
    {
        for (;;) {
            const Clock::time_point slot = nextSlot();
            bool counts = false;
            if (!schedule_.take(slot, counts)) {
                return;
            }
            std::this_thread::sleep_until(slot);
            const ExchangeResult result = RunTestExchange(inputs_);
            record(slot, counts, result.outcome, racal_ ? ErrorCodeOf(result.replyText) : std::string());
        }
    }

    struct InFlight {
        Clock::time_point slot;
        bool counts;
    };

    // A connection that failed loses what was in flight on it.
    void failAll(std::deque<InFlight>& inFlight)
    {
        for (const InFlight& lost : inFlight) {
            record(lost.slot, lost.counts, Outcome::ExchangeFailed, {});
        }
        inFlight.clear();
    }

    void runKeep()
    {
        KeptConnection connection(inputs_);
        std::deque<InFlight> inFlight;
        std::string errorCode;
        bool more = true;
        while (more || !inFlight.empty()) {
            while (more && inFlight.size() < options_.pipeline) {
                const Clock::time_point slot = nextSlot();
                bool counts = false;
                if (!schedule_.take(slot, counts)) {
                    more = false;
                    break;
                }
                std::this_thread::sleep_until(slot);
                if (!connection.isOpen()) {
                    const Outcome opened = connection.open();
                    if (opened != Outcome::Reply) {
                        record(slot, counts, opened, {});
                        continue;
                    }
                    ++tally_.connectionsOpened;
                }
                if (!connection.send(frame_)) {
                    // The connection is gone, and with it what was in flight.
                    record(slot, counts, Outcome::ExchangeFailed, {});
                    failAll(inFlight);
                    continue;
                }
                inFlight.push_back({slot, counts});
                // An open loop does not wait for a reply before its next
                // slot has come.
                if (interval_ != Clock::duration::zero() && next_ > Clock::now()) {
                    break;
                }
            }
            if (inFlight.empty()) {
                continue;
            }
            const Outcome outcome = connection.receive(errorCode);
            record(inFlight.front().slot, inFlight.front().counts, outcome, errorCode);
            inFlight.pop_front();
            if (!connection.isOpen()) {
                failAll(inFlight);
            }
        }
    }

    const ExchangeInputs& inputs_;
    const RequestFrame& frame_;
    const LoadOptions& options_;
    Schedule& schedule_;
    WorkerTally& tally_;
    bool racal_;
    Clock::duration interval_{};
    Clock::time_point next_{};
};

} // namespace

std::variant<LoadReport, LoadRefusal> RunLoad(const ExchangeInputs& inputs, const LoadOptions& options,
                                              const std::function<void(const LoadProgress&)>& progress)
{
    RequestFrame frame;
    if (auto refusal =
            BuildRequestFrame(inputs.type, inputs.request, inputs.headerLength, inputs.trailerLength, frame)) {
        return LoadRefusal{refusal->prompt};
    }
    const unsigned workers = std::max(1u, options.concurrency);
    Schedule schedule;
    schedule.start = Clock::now();
    schedule.countFrom = schedule.start + std::chrono::duration_cast<Clock::duration>(options.warmup);
    if (options.duration.count() > 0) {
        schedule.stopAt = schedule.countFrom + std::chrono::duration_cast<Clock::duration>(options.duration);
    }
    schedule.repeat = options.repeat;

    std::vector<WorkerTally> tallies(workers);
    std::vector<std::thread> threads;
    std::string failed;
    try {
        for (unsigned w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] { Worker(inputs, frame, options, schedule, tallies[w], w).run(); });
        }
    } catch (const std::system_error& error) {
        schedule.stop = true;
        failed = "cannot start " + std::to_string(workers) + " workers: " + error.what();
    }

    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::thread reporter;
    if (progress && failed.empty()) {
        reporter = std::thread([&] {
            std::unique_lock lock(doneMutex);
            while (!doneSignal.wait_for(lock, std::chrono::milliseconds(250), [&] { return done; })) {
                LoadProgress now{std::chrono::duration<double>(Clock::now() - schedule.start).count(), 0, 0};
                for (const WorkerTally& tally : tallies) {
                    now.replies += tally.replies.load(std::memory_order_relaxed);
                    now.failures += tally.failures.load(std::memory_order_relaxed);
                }
                progress(now);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    {
        std::lock_guard lock(doneMutex);
        done = true;
    }
    doneSignal.notify_all();
    if (reporter.joinable()) {
        reporter.join();
    }
    if (!failed.empty()) {
        return LoadRefusal{failed};
    }

    LoadReport report;
    report.workers = workers;
    report.connection = options.connection;
    report.tls = inputs.tls != nullptr;
    Clock::time_point last = schedule.countFrom;
    for (const WorkerTally& tally : tallies) {
        for (std::size_t i = 0; i < tally.outcomes.size(); ++i) {
            report.outcomes[i] += tally.outcomes[i];
        }
        report.latency.merge(tally.latency);
        if (report.timeline.size() < tally.timeline.size()) {
            report.timeline.resize(tally.timeline.size());
        }
        for (std::size_t s = 0; s < tally.timeline.size(); ++s) {
            report.timeline[s] += tally.timeline[s];
        }
        for (const auto& [code, count] : tally.errorCodes) {
            report.errorCodes[code] += count;
        }
        report.connectionsOpened += tally.connectionsOpened;
        last = std::max(last, tally.last);
    }
    for (const std::uint64_t count : report.outcomes) {
        report.exchanges += count;
    }
    report.seconds = std::chrono::duration<double>(last - schedule.countFrom).count();
    report.rate = report.seconds > 0 ? static_cast<double>(report.count(Outcome::Reply)) / report.seconds : 0;
    return report;
}

} // namespace vaultcheck
