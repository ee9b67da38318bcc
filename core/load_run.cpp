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
#include "kept_connection.h"
#include "precise_wakeups.h"
#include "reply_decoder.h"

namespace vaultcheck {

namespace {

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
    std::string nextHeader(std::size_t width)
    {
        return SequenceHeader(numbered.fetch_add(1, std::memory_order_relaxed) + 1, width);
    }

    // May a request scheduled at slot go out, and does it count?
    Ending take(Clock::time_point slot, bool& counts)
    {
        if (stop->requested()) {
            return Ending::Stopped;
        }
        if (stopAt && slot >= *stopAt) {
            clockEnded = true;
            return Ending::Scheduled;
        }
        if (stopAt && Clock::now() >= *stopAt) {
            clockEnded = true;
            return Ending::Late;
        }
        counts = slot >= countFrom;
        if (counts && repeat > 0 && counted.fetch_add(1, std::memory_order_relaxed) >= repeat) {
            return Ending::Repeated;
        }
        return Ending::Go;
    }

    // Replies still due when the run ended get the reply limit from then;
    // none when the run ends by --repeat or the limit is 0 (as long as the
    // system waits).
    Deadline drainDeadline() const
    {
        if (replyLimit.count() <= 0) {
            return {};
        }
        Deadline deadline;
        if (stopAt) {
            deadline = Deadline::at(*stopAt + replyLimit);
        }
        // The flag first: the time behind it takes a lock.
        if (stop->requested()) {
            if (const auto stoppedAt = stop->at()) {
                deadline = Deadline::earlier(deadline, Deadline::at(*stoppedAt + replyLimit));
            }
        }
        return deadline;
    }
};

// Latencies by the whole second of the counted run their requests went out
// in, over all workers. Each worker gathers its own for one second at a
// time and adds them here when it moves on to another, so the lock is
// taken about once a second a worker.
class LatencyBySecond {
public:
    void add(std::size_t second, const LatencyHistogram& part)
    {
        std::lock_guard lock(mutex_);
        if (seconds_.size() <= second) {
            seconds_.resize(second + 1);
        }
        seconds_[second].merge(part);
    }

    std::vector<SecondLatency> figures() const
    {
        std::lock_guard lock(mutex_);
        std::vector<SecondLatency> out(seconds_.size());
        for (std::size_t s = 0; s < seconds_.size(); ++s) {
            const LatencyHistogram& second = seconds_[s];
            if (second.count() > 0) {
                out[s] = {second.count(), second.percentile(0.50), second.percentile(0.99), second.max()};
            }
        }
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<LatencyHistogram> seconds_;
};

struct WorkerTally {
    std::array<std::uint64_t, kOutcomeCount> outcomes{};
    std::uint64_t abandoned = 0;
    std::uint64_t slotsNotSent = 0;
    LatencyHistogram latency;
    LatencyHistogram lag;
    std::vector<std::uint64_t> timeline;
    std::vector<std::uint64_t> failureTimeline;
    std::vector<std::uint64_t> sentFailureTimeline;
    // Names from failure_cause.h, which outlive the run.
    std::array<std::map<std::string_view, std::uint64_t>, kOutcomeCount> causes;
    std::map<std::string, std::uint64_t> errorCodes;
    std::uint64_t unexpected = 0;
    Clock::time_point last{};
    // Open loop: the last counted request's slot, and when it went out.
    Clock::time_point lastSlot{};
    Clock::time_point lastSent{};
    std::uint64_t connectionsOpened = 0;
    std::uint64_t connectFailures = 0;
    std::uint64_t strayReplies = 0;
    // Read by the progress thread while the worker runs.
    std::atomic<std::uint64_t> replies{0};
    std::atomic<std::uint64_t> failures{0};
};

class Worker {
public:
    Worker(const PreparedExchange& prepared, const LoadOptions& options, Schedule& schedule, WorkerTally& tally,
           LatencyBySecond& bySecond, unsigned index)
        : prepared_(prepared), inputs_(prepared.inputs()), frame_(prepared.frame()), options_(options),
          schedule_(schedule), tally_(tally), bySecond_(bySecond), racal_(inputs_.type == CommandType::Racal), tls_(inputs_.tls != nullptr),
          numbered_(racal_ && inputs_.headerSequence),
          headerWidth_(static_cast<std::size_t>(std::max(inputs_.headerLength, 0)))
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
        if (openLoop()) {
            AskForPreciseWakeups();
        }
        if (options_.connection == Connection::New) {
            runNew();
        } else {
            runKeep();
        }
        addSecondLatency();
    }

private:
    bool openLoop() const { return interval_ != Clock::duration::zero(); }

    Clock::time_point nextSlot()
    {
        if (!openLoop()) {
            return Clock::now();
        }
        const Clock::time_point slot = next_;
        next_ += interval_;
        return slot;
    }

    // Takes the next slot and waits for it: false when no more go out.
    bool nextToSend(Clock::time_point& slot, bool& counts)
    {
        slot = nextSlot();
        const Ending ending = schedule_.take(slot, counts);
        if (ending == Ending::Late) {
            countNotSent(slot);
        }
        if (ending != Ending::Go || !schedule_.stop->sleepUntil(slot)) {
            return false;
        }
        if (openLoop() && counts) {
            const Clock::time_point sent = Clock::now();
            tally_.lag.record(Micros(sent - slot).count());
            tally_.lastSlot = std::max(tally_.lastSlot, slot);
            tally_.lastSent = std::max(tally_.lastSent, sent);
        }
        return true;
    }

    // The counted slots of this worker from slot to the end of the duration.
    void countNotSent(Clock::time_point slot)
    {
        if (!openLoop()) {
            return;
        }
        const Clock::time_point first = std::max(slot, schedule_.countFrom);
        const auto slotsBefore = [&](Clock::time_point until) {
            return until <= slot ? 0 : (until - slot + interval_ - Clock::duration(1)) / interval_;
        };
        const auto pastWarmUp = slotsBefore(first);
        const auto toEnd = slotsBefore(*schedule_.stopAt);
        if (toEnd > pastWarmUp) {
            tally_.slotsNotSent += static_cast<std::uint64_t>(toEnd - pastWarmUp);
        }
    }

    // cause: why a failure failed (failure_cause.h), for the outcomes
    // HasCause names.
    void record(Clock::time_point slot, bool counts, Outcome outcome, std::string_view cause,
                const std::string& errorCode = {}, const std::string& replyText = {})
    {
        if (!counts) {
            return;
        }
        const Clock::time_point done = Clock::now();
        const auto index = static_cast<std::size_t>(outcome);
        ++tally_.outcomes[index];
        tally_.last = std::max(tally_.last, done);
        if (outcome != Outcome::Reply) {
            if (HasCause(outcome)) {
                ++tally_.causes[index][cause.empty() ? kUnknownCause : cause];
            }
            tally_.failures.fetch_add(1, std::memory_order_relaxed);
            countInSecond(tally_.failureTimeline, done);
            countInSecond(tally_.sentFailureTimeline, slot);
            return;
        }
        tally_.replies.fetch_add(1, std::memory_order_relaxed);
        const double latency = Micros(done - slot).count();
        tally_.latency.record(latency);
        recordInSecond(slot, latency);
        countInSecond(tally_.timeline, done);
        if (racal_ && !errorCode.empty()) {
            ++tally_.errorCodes[errorCode];
        }
        if (options_.expect && CheckReply(*options_.expect, inputs_.type, replyText, nullptr, {})) {
            ++tally_.unexpected;
        }
    }

    // The whole second of the counted run that when falls in.
    std::size_t secondOf(Clock::time_point when) const
    {
        return static_cast<std::size_t>(std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::seconds>(when - schedule_.countFrom).count()));
    }

    // One more in the whole second of the counted run that when falls in.
    void countInSecond(std::vector<std::uint64_t>& timeline, Clock::time_point when) const
    {
        const std::size_t second = secondOf(when);
        if (timeline.size() <= second) {
            timeline.resize(second + 1);
        }
        ++timeline[second];
    }

    // The latency of a reply to a request sent at slot, gathered with
    // those of its second.
    void recordInSecond(Clock::time_point slot, double latency)
    {
        const std::size_t second = secondOf(slot);
        if (second != latencySecond_) {
            addSecondLatency();
            latencySecond_ = second;
        }
        secondLatency_.record(latency);
    }

    void addSecondLatency()
    {
        if (secondLatency_.count() > 0) {
            bySecond_.add(latencySecond_, secondLatency_);
            secondLatency_ = LatencyHistogram();
        }
    }

    // How a connect for a counted request ended: opened, failed, or (no
    // local socket) neither.
    void connected(bool counts, Outcome outcome)
    {
        if (!counts) {
            return;
        }
        if (outcome == Outcome::ConnectFailed) {
            ++tally_.connectFailures;
        } else if (outcome != Outcome::NoLocalSocket) {
            ++tally_.connectionsOpened;
        }
    }

    void abandon(Clock::time_point slot, bool counts)
    {
        if (counts) {
            ++tally_.abandoned;
            tally_.failures.fetch_add(1, std::memory_order_relaxed);
            countInSecond(tally_.failureTimeline, Clock::now());
            countInSecond(tally_.sentFailureTimeline, slot);
        }
    }

    void runNew()
    {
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
                connected(counts, result.step == FailedStep::Connect ? result.outcome : Outcome::Reply);
            }
            if (abandoned) {
                abandon(slot, counts);
                continue;
            }
            record(slot, counts, result.outcome, CauseNameOf(result),
                   racal_ ? ErrorCodeOf(result.replyText) : std::string(), result.replyText);
        }
    }

    struct InFlight {
        Clock::time_point slot;
        bool counts;
        std::string header; // with --header-seq: the one its reply must echo
    };

    // A connection that failed loses what was in flight on it, for the
    // cause that ended it.
    void failAll(std::deque<InFlight>& inFlight, std::string_view cause)
    {
        for (const InFlight& lost : inFlight) {
            record(lost.slot, lost.counts, Outcome::ExchangeFailed, cause);
        }
        inFlight.clear();
    }

    void abandonAll(std::deque<InFlight>& inFlight)
    {
        for (const InFlight& left : inFlight) {
            abandon(left.slot, left.counts);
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
            if (more && inFlight.size() < options_.pipeline) {
                more = sendBatch(connection, inFlight);
            }
            // One reply waited for, then every reply its read brought
            // along, so the room they free is filled in one batch.
            while (!inFlight.empty()) {
                receiveOne(connection, inFlight, errorCode);
                if (!connection.holdsReply()) {
                    break;
                }
            }
        }
        settle(Outcome::Reply);
    }

    // Takes the slots that may go out now, as many as the pipeline has room
    // for, and sends their requests in one write. In open loop a request
    // waits for its slot, and a batch never waits for a later slot: it goes
    // out with the requests whose slots have come. False when no more go
    // out.
    bool sendBatch(KeptConnection& connection, std::deque<InFlight>& inFlight)
    {
        std::size_t batch = 0;
        bool more = true;
        while (inFlight.size() < options_.pipeline) {
            if (batch > 0 && openLoop() && next_ > Clock::now()) {
                break;
            }
            Clock::time_point slot;
            bool counts = false;
            if (!nextToSend(slot, counts)) {
                more = false;
                break;
            }
            if (!connection.isOpen()) {
                // Nothing is in flight on a connection that is not open.
                settle(Outcome::Reply);
                answeredHere_.clear();
                const Outcome opened = connection.open();
                if (opened != Outcome::Reply && schedule_.drainDeadline().passed()) {
                    // Given up at the run's end, as a request in flight is.
                    abandon(slot, counts);
                    continue;
                }
                if (opened != Outcome::Reply) {
                    connected(counts, opened);
                    record(slot, counts, opened, connection.failureCause());
                    continue;
                }
                // Over TLS the server may still refuse the connection
                // at the first read; it counts once that has come.
                unsettled_ = true;
                unsettledCounts_ = counts;
                if (!tls_) {
                    settle(Outcome::Reply);
                }
            }
            inFlight.push_back({slot, counts, numbered_ ? schedule_.nextHeader(headerWidth_) : std::string()});
            ++batch;
        }
        if (batch > 0 && !sendRequests(connection, inFlight, batch)) {
            // The connection is gone, and with it what was in flight and
            // the batch that did not go out.
            failAll(inFlight, connection.failureCause());
        }
        return more;
    }

    // The last batch requests of inFlight, each numbered by its own header
    // with --header-seq, else copies of the one frame.
    bool sendRequests(KeptConnection& connection, const std::deque<InFlight>& inFlight, std::size_t batch)
    {
        if (!numbered_) {
            return connection.send(frame_, batch);
        }
        const auto size = static_cast<std::size_t>(frame_.length);
        batchBytes_.resize(size * batch);
        for (std::size_t i = 0; i < batch; ++i) {
            unsigned char* at = batchBytes_.data() + i * size;
            std::copy_n(frame_.bytes.data(), size, at);
            OverwriteHeader(at, inFlight[inFlight.size() - batch + i].header);
        }
        return connection.sendFramed(batchBytes_.data(), batchBytes_.size());
    }

    // Which request in flight a reply answers: the oldest, or with
    // --header-seq the oldest whose header the reply echoes; none when it
    // echoes no header in flight (a stray).
    std::optional<std::size_t> answered(const KeptConnection& connection, const std::deque<InFlight>& inFlight,
                                        Outcome outcome) const
    {
        if (!numbered_ || outcome != Outcome::Reply) {
            return 0;
        }
        const auto echoed = std::find_if(inFlight.begin(), inFlight.end(), [&](const InFlight& request) {
            return request.header == connection.replyHeader();
        });
        if (echoed == inFlight.end()) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(echoed - inFlight.begin());
    }

    // Whether a stray repeats the header of a request this connection has
    // had answered: an extra copy, after which the stream is still in step.
    bool repeatsAnAnswer(const KeptConnection& connection) const
    {
        return std::find(answeredHere_.begin(), answeredHere_.end(), connection.replyHeader()) != answeredHere_.end();
    }

    // The headers of the last requests answered on this connection, as many
    // as may be in flight, for telling a repeated reply from a foreign one.
    void answeredWith(const std::string& header)
    {
        if (!numbered_) {
            return;
        }
        answeredHere_.push_back(header);
        if (answeredHere_.size() > options_.pipeline) {
            answeredHere_.pop_front();
        }
    }

    // Reads the reply to a request in flight and counts it. A stray reply
    // (with --header-seq, one that echoes no header in flight) is counted
    // apart: one that repeats a header already answered here is dropped and
    // the next reply read, within the same limit, so strays cannot stretch
    // it; any other is taken as the oldest request's reply, not echoed, and
    // that request's own reply, should it still come, is then a repeat. So
    // one stray costs at most one request, and the stream stays in step.
    void receiveOne(KeptConnection& connection, std::deque<InFlight>& inFlight, std::string& errorCode)
    {
        const Deadline drain = schedule_.drainDeadline();
        const Deadline own = DeadlineAfter(inputs_.limits.reply);
        // A reply due after the run's end is cut off there, not at its own limit.
        const bool drainFirst = drain.before(own);
        Outcome outcome = Outcome::Reply;
        std::optional<std::size_t> which;
        for (;;) {
            outcome = connection.receive(errorCode, drainFirst ? drain : own, options_.expect ? &replyText_ : nullptr);
            settle(outcome);
            if (outcome != Outcome::Reply && drainFirst && drain.passed()) {
                connection.close();
                abandonAll(inFlight);
                return;
            }
            which = answered(connection, inFlight, outcome);
            if (which) {
                break;
            }
            if (inFlight.front().counts) {
                ++tally_.strayReplies;
            }
            if (!repeatsAnAnswer(connection)) {
                break;
            }
        }
        const auto taken = inFlight.begin() + static_cast<std::ptrdiff_t>(which.value_or(0));
        const std::string_view cause = connection.failureCause();
        record(taken->slot, taken->counts, which ? outcome : Outcome::HeaderNotEchoed, cause, errorCode,
               replyText_);
        answeredWith(taken->header);
        inFlight.erase(taken);
        if (!connection.isOpen()) {
            // Closed by a failure, or here after a frame that was no reply.
            failAll(inFlight, HasCause(outcome) ? cause : kOutOfStepCause);
        }
    }

    // The last connection opened counts, by what its first read brought:
    // a connect failure when the server refused it there.
    void settle(Outcome firstRead)
    {
        if (unsettled_) {
            unsettled_ = false;
            connected(unsettledCounts_, firstRead == Outcome::ConnectFailed ? firstRead : Outcome::Reply);
        }
    }

    const PreparedExchange& prepared_;
    const ExchangeInputs& inputs_;
    const RequestFrame& frame_;
    const LoadOptions& options_;
    Schedule& schedule_;
    WorkerTally& tally_;
    LatencyBySecond& bySecond_;
    std::size_t latencySecond_ = 0;
    LatencyHistogram secondLatency_;
    bool racal_;
    std::string replyText_; // kept connections: the last reply's, when checked
    bool tls_;
    bool numbered_;
    std::size_t headerWidth_;
    std::vector<unsigned char> batchBytes_;
    std::deque<std::string> answeredHere_;
    bool unsettled_ = false;
    bool unsettledCounts_ = false;
    Clock::duration interval_{};
    Clock::time_point next_{};
};

// Sending ended at the end of the duration or at the stop when either
// ended it; after --repeat's last request otherwise: in open loop one
// interval after its slot, or when it went out if that was later, so a run
// that fell behind its schedule is measured by the time it took.
Clock::time_point sendingEnded(const Schedule& schedule, const LoadOptions& options, Clock::time_point lastSlot,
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

void addTimeline(std::vector<std::uint64_t>& sum, const std::vector<std::uint64_t>& part)
{
    if (sum.size() < part.size()) {
        sum.resize(part.size());
    }
    for (std::size_t s = 0; s < part.size(); ++s) {
        sum[s] += part[s];
    }
}

} // namespace

std::variant<LoadReport, LoadRefusal> RunLoad(const ExchangeInputs& inputs, const LoadOptions& options,
                                              const std::function<void(const LoadProgress&)>& progress, LoadStop* stop)
{
    LoadStop ownStop;
    const unsigned workers = std::max(1u, options.concurrency);
    Schedule schedule;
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

    std::vector<WorkerTally> tallies(workers);
    LatencyBySecond bySecond;
    std::vector<std::thread> threads;
    std::string failed;
    try {
        for (unsigned w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] { Worker(prepared, options, schedule, tallies[w], bySecond, w).run(); });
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
    report.requestedRate = options.rate;
    report.stopped = schedule.stop->requested();
    report.startedAt = startedAt;
    report.requestBytes = prepared.frame().length;
    Clock::time_point last = schedule.countFrom;
    Clock::time_point lastSlot = schedule.countFrom;
    Clock::time_point lastSent = schedule.countFrom;
    for (const WorkerTally& tally : tallies) {
        for (std::size_t i = 0; i < tally.outcomes.size(); ++i) {
            report.outcomes[i] += tally.outcomes[i];
        }
        report.abandoned += tally.abandoned;
        report.slotsNotSent += tally.slotsNotSent;
        report.latency.merge(tally.latency);
        report.scheduleLag.merge(tally.lag);
        addTimeline(report.timeline, tally.timeline);
        addTimeline(report.failureTimeline, tally.failureTimeline);
        addTimeline(report.sentFailureTimeline, tally.sentFailureTimeline);
        for (std::size_t i = 0; i < tally.causes.size(); ++i) {
            for (const auto& [cause, count] : tally.causes[i]) {
                report.causes[i][std::string(cause)] += count;
            }
        }
        for (const auto& [code, count] : tally.errorCodes) {
            report.errorCodes[code] += count;
        }
        report.unexpected += tally.unexpected;
        report.connectionsOpened += tally.connectionsOpened;
        report.connectFailures += tally.connectFailures;
        report.strayReplies += tally.strayReplies;
        last = std::max(last, tally.last);
        lastSlot = std::max(lastSlot, tally.lastSlot);
        lastSent = std::max(lastSent, tally.lastSent);
    }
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
        std::chrono::duration<double>(sendingEnded(schedule, options, lastSlot, lastSent, last) - schedule.countFrom).count();
    report.achievedRate = sending > 0 ? static_cast<double>(report.exchanges) / sending : 0;
    return report;
}

} // namespace vaultcheck
