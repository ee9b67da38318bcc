#include "load_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "deadline.h"
#include "failure_cause.h"
#include "header_sequence.h"
#include "kept_loops.h"
#include "load_tally.h"
#include "precise_wakeups.h"
#include "reply_decoder.h"

namespace vaultcheck {

namespace {

using load::Clock;
using load::Ending;
using load::Micros;

// A worker of a run with a connection per exchange, on a thread of its
// own: the exchange is the library's own, which waits in its calls.
class Worker {
public:
    Worker(const PreparedExchange& prepared, const LoadOptions& options, load::Schedule& schedule, load::Tally& tally,
           load::LatencyBySecond& bySecond, unsigned index)
        : prepared_(prepared), schedule_(schedule),
          recorder_(options, prepared.inputs().type, schedule, tally, bySecond),
          racal_(prepared.inputs().type == CommandType::Racal),
          numbered_(racal_ && prepared.inputs().headerSequence),
          headerWidth_(static_cast<std::size_t>(std::max(prepared.inputs().headerLength, 0))),
          interval_(load::IntervalOf(options)), next_(load::FirstSlotOf(options, schedule, index))
    {
    }

    void run()
    {
        if (openLoop()) {
            AskForPreciseWakeups();
        }
        Clock::time_point slot;
        bool counts = false;
        while (nextToSend(slot, counts)) {
            // Framed and addressed once for the run, not per exchange.
            const ExchangeResult result =
                numbered_ ? prepared_.run(schedule_.nextHeader(headerWidth_)) : prepared_.run();
            // The exchange bounds itself by its limits; one that ended after
            // the run's last reply was due is not waited for in the figures,
            // nor is a connect given up then a connect that failed.
            const bool abandoned = schedule_.drainDeadline().passed();
            if (!abandoned || result.step != FailedStep::Connect) {
                // Refused at the first read over TLS is a connect that failed.
                recorder_.connected(counts, result.step == FailedStep::Connect ? result.outcome : Outcome::Reply);
            }
            if (abandoned) {
                recorder_.abandon(slot, counts, Clock::now());
                continue;
            }
            recorder_.record(slot, counts, result.outcome, CauseNameOf(result), Clock::now(),
                             racal_ ? ErrorCodeOf(result.replyText) : std::string(), result.replyText);
        }
    }

private:
    bool openLoop() const { return interval_ != Clock::duration::zero(); }

    // Takes the next slot and waits for it: false when no more go out.
    bool nextToSend(Clock::time_point& slot, bool& counts)
    {
        slot = openLoop() ? next_ : Clock::now();
        next_ += interval_;
        const Ending ending = schedule_.take(slot, Clock::now(), counts);
        if (ending == Ending::Late) {
            recorder_.notSent(slot, interval_);
        }
        if (ending != Ending::Go || !schedule_.stop->sleepUntil(slot)) {
            return false;
        }
        if (openLoop() && counts) {
            recorder_.sentLate(slot, Clock::now());
        }
        return true;
    }

    const PreparedExchange& prepared_;
    load::Schedule& schedule_;
    load::Recorder recorder_;
    bool racal_;
    bool numbered_;
    std::size_t headerWidth_;
    Clock::duration interval_;
    Clock::time_point next_;
};

// Sending ended at the end of the duration or at the stop when either
// ended it; after --repeat's last request otherwise: in open loop one
// interval after its slot, or when it went out if that was later, so a run
// that fell behind its schedule is measured by the time it took.
Clock::time_point sendingEnded(const load::Schedule& schedule, const LoadOptions& options, Clock::time_point lastSlot,
                               Clock::time_point lastSent, Clock::time_point lastDone)
{
    if (const auto stoppedAt = schedule.stop->at()) {
        return schedule.stopAt ? std::min(*stoppedAt, *schedule.stopAt) : *stoppedAt;
    }
    if (schedule.clockEnded) {
        return *schedule.stopAt;
    }
    if (options.rate > 0) {
        const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / options.rate));
        return std::max(lastSlot + interval, lastSent);
    }
    return lastDone;
}

} // namespace

std::variant<LoadReport, LoadRefusal> RunLoad(const ExchangeInputs& inputs, const LoadOptions& options,
                                              const std::function<void(const LoadProgress&)>& progress, LoadStop* stop)
{
    LoadStop ownStop;
    const unsigned workers = std::max(1u, options.concurrency);
    load::Schedule schedule;
    // A connect in flight at the run's end is given up when a reply in
    // flight would be, however long the connect limit.
    ExchangeInputs bounded = inputs;
    bounded.abandonAt = [&schedule] { return schedule.drainDeadline(); };
    auto preparing = PreparedExchange::Prepare(bounded);
    if (const auto* refusal = std::get_if<Refusal>(&preparing)) {
        return LoadRefusal{refusal->prompt};
    }
    const PreparedExchange& prepared = std::get<PreparedExchange>(preparing);
    schedule.stop = stop != nullptr ? stop : &ownStop;
    const auto startedAt = std::chrono::system_clock::now();
    schedule.start = Clock::now();
    schedule.countFrom = schedule.start + std::chrono::duration_cast<Clock::duration>(options.warmup);
    if (options.duration.count() > 0) {
        schedule.stopAt = schedule.countFrom + std::chrono::duration_cast<Clock::duration>(options.duration);
    }
    schedule.repeat = options.repeat;
    schedule.replyLimit = inputs.limits.reply;

    // Kept connections run on loops, each loop counting its own; a
    // connection per exchange, on threads, each counting its own.
    const bool kept = options.connection == Connection::Keep;
    std::vector<load::Tally> tallies(kept ? load::LoopsFor(options) : workers);
    load::LatencyBySecond bySecond;
    std::vector<std::thread> threads;
    std::string failed;
    std::string loopsFailed;
    try {
        if (kept) {
            threads.emplace_back(
                [&] { loopsFailed = load::RunKeptLoops(prepared, options, schedule, tallies, bySecond); });
        } else {
            for (unsigned w = 0; w < workers; ++w) {
                threads.emplace_back([&, w] { Worker(prepared, options, schedule, tallies[w], bySecond, w).run(); });
            }
        }
    } catch (const std::system_error& error) {
        // The workers that did start end at their next slot.
        schedule.stop->request();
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
                for (const load::Tally& tally : tallies) {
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
    if (!loopsFailed.empty()) {
        failed = loopsFailed;
    }
    if (!failed.empty()) {
        return LoadRefusal{failed};
    }

    LoadReport report;
    report.workers = workers;
    report.connection = options.connection;
    report.tls = inputs.tls != nullptr;
    report.requestedRate = options.rate;
    report.stopped = schedule.stop->requested();
    report.startedAt = startedAt;
    report.requestBytes = prepared.frame().length;
    report.target = inputs.destination
        ? inputs.destination->text()
        : cryptolink::net::HostPortText(BuildDottedAddress(inputs.octets), static_cast<std::uint16_t>(inputs.port));
    report.limits = inputs.limits;
    load::Tally whole;
    whole.last = whole.lastSlot = whole.lastSent = schedule.countFrom;
    for (const load::Tally& tally : tallies) {
        whole.merge(tally);
    }
    static_cast<LoadCounts&>(report) = std::move(whole.counts);
    const Clock::time_point last = whole.last;
    for (const std::uint64_t count : report.outcomes) {
        report.exchanges += count;
    }
    report.exchanges += report.abandoned;
    report.latencyTimeline = bySecond.figures();
    report.handshakes = report.tls ? report.connectionsOpened : 0;
    if (options.repeat > 0) {
        // Workers that fell behind each count their own slots; the run
        // never had more than --repeat to send.
        report.slotsNotSent =
            std::min(report.slotsNotSent, options.repeat - std::min(options.repeat, report.exchanges));
    }
    report.seconds = std::chrono::duration<double>(last - schedule.countFrom).count();
    report.rate = report.seconds > 0 ? static_cast<double>(report.count(Outcome::Reply)) / report.seconds : 0;
    report.expectations = options.expect != nullptr;
    report.goodRate = report.seconds > 0
        ? static_cast<double>(report.count(Outcome::Reply) - report.unexpected) / report.seconds
        : 0;
    const double sending =
        std::chrono::duration<double>(sendingEnded(schedule, options, whole.lastSlot, whole.lastSent, last) - schedule.countFrom).count();
    report.achievedRate = sending > 0 ? static_cast<double>(report.exchanges) / sending : 0;
    return report;
}

} // namespace vaultcheck
