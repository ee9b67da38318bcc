#include "kept_loops.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <queue>
#include <system_error>
#include <thread>

#include "failure_cause.h"
#include "header_sequence.h"
#include "kept_connection.h"
#include "net/socket.h"
#include "precise_wakeups.h"
#include "usable_cores.h"

namespace vaultcheck::load {

namespace {

namespace net = cryptolink::net;

// Replies taken from the poller at once.
constexpr int kReadyAtOnce = 256;
// What one read takes from a socket, shared by the loop's connections.
constexpr std::size_t kScratchSize = 4096;
// The longest a loop waits without looking whether a stop was asked for.
constexpr auto kLookForStop = std::chrono::milliseconds(20);

struct InFlight {
    Clock::time_point slot;
    bool counts = false;
    std::string header; // with --header-seq: the one its reply must echo
};

// One connection's state, held by its loop.
struct Kept {
    explicit Kept(const ExchangeInputs& inputs) : link(inputs) { }

    KeptConnection link;
    std::vector<InFlight> inFlight; // oldest first, at most the pipeline
    // With --header-seq: the headers of the last requests answered here,
    // as many as may be in flight, for telling a repeated reply from a
    // foreign one.
    std::vector<std::string> answered;
    // With --header-seq: the bytes queued; else they are the last pending
    // bytes of the loop's copies of the request.
    std::vector<unsigned char> out;
    Clock::time_point next{}; // open loop: the next slot
    net::Native socket = net::kNoSocket;
    std::uint32_t pending = 0; // bytes queued, not yet taken by the socket
    std::uint32_t trying = 0;  // over TLS: a write to make again at this size
    // When the oldest reply in flight is given up, and whether the loop's
    // timetable of limits holds the connection (once, however often its
    // limit moves on).
    Clock::time_point dueAt{};
    Clock::time_point heldAt{}; // the time of the timetable's entry
    std::uint32_t dueStamp = 0; // which entry is the one that counts
    bool dueHeld = false;
    // A connect that does not wait goes on (plain TCP), to the address-th
    // of the target's addresses, for the one request in flight.
    bool connecting = false;
    std::uint32_t address = 0;
    unsigned interest = 0; // 0: the socket is not watched
    bool sending = true;   // may take more requests
    bool scheduled = false; // open loop: waiting in the loop's timetable
    bool retrying = false;  // closed loop: to connect again at the next turn
    bool finished = false;
    // Over TLS the server may still refuse the connection at the first
    // read; it counts once that has come.
    bool unsettled = false;
    bool unsettledCounts = false;
};

// A time a connection is looked at: its slot comes (open loop), or the
// reply limit it had then passes (which it may have moved on since).
struct Slot {
    Clock::time_point at;
    std::uint32_t connection;
    std::uint32_t stamp = 0;
    bool operator>(const Slot& other) const { return at > other.at; }
};

class Loop {
public:
    Loop(const PreparedExchange& prepared, const LoadOptions& options, Schedule& schedule, Tally& tally,
         LatencyBySecond& bySecond)
        : inputs_(prepared.inputs()), frame_(prepared.frame()), options_(options), schedule_(schedule),
          recorder_(options, prepared.inputs().type, schedule, tally, bySecond), interval_(IntervalOf(options)),
          pipeline_(std::max(1u, options.pipeline)), numbered_(inputs_.type == CommandType::Racal && inputs_.headerSequence),
          tls_(inputs_.tls != nullptr), headerWidth_(static_cast<std::size_t>(std::max(inputs_.headerLength, 0))),
          frameSize_(static_cast<std::size_t>(frame_.length)), scratch_(kScratchSize)
    {
        if (!numbered_) {
            for (unsigned c = 0; c < pipeline_; ++c) {
                copies_.insert(copies_.end(), frame_.bytes.begin(), frame_.bytes.begin() + frame_.length);
            }
        }
    }

    void add(unsigned index)
    {
        Kept& kept = connections_.emplace_back(inputs_);
        kept.inFlight.reserve(pipeline_);
        kept.next = FirstSlotOf(options_, schedule_, index);
    }

    bool usable() const { return poller_.usable(); }

    void run()
    {
        if (openLoop()) {
            AskForPreciseWakeups();
        }
        live_ = connections_.size();
        Clock::time_point now = Clock::now();
        for (std::uint32_t c = 0; c < connections_.size(); ++c) {
            now = fill(c, now);
            flush(c);
            finishIfDone(c);
        }
        std::vector<net::Poller::Ready> ready(kReadyAtOnce);
        while (live_ > 0) {
            const int count = poller_.wait(ready.data(), kReadyAtOnce, nextWake());
            for (int i = 0; i < count; ++i) {
                const auto c = static_cast<std::uint32_t>(ready[static_cast<std::size_t>(i)].token);
                if (connections_[c].connecting) {
                    connectEnded(c, false);
                    finishIfDone(c);
                    continue;
                }
                if (ready[static_cast<std::size_t>(i)].writable && connections_[c].pending > 0) {
                    flush(c);
                }
                if (ready[static_cast<std::size_t>(i)].readable) {
                    onReadable(c);
                }
                finishIfDone(c);
            }
            onTime();
            retryConnects();
        }
    }

    void retryConnects()
    {
        std::vector<std::uint32_t> now;
        now.swap(retry_);
        for (const std::uint32_t c : now) {
            connections_[c].retrying = false;
            fill(c, Clock::now());
            flush(c);
            finishIfDone(c);
        }
    }

private:
    bool openLoop() const { return interval_ != Clock::duration::zero(); }

    // The poller's wait ends at the first slot due (early by the part
    // watched on the clock), the first reply limit, the run's end for
    // the replies in flight, or soon enough to see a stop.
    Deadline nextWake() const
    {
        if (!retry_.empty()) {
            return Deadline::at(Clock::now());
        }
        Deadline wake = Deadline::after(std::chrono::duration_cast<std::chrono::milliseconds>(kLookForStop));
        if (!slots_.empty()) {
            wake = Deadline::earlier(wake, Deadline::at(slots_.top().at - LoadStop::kSpin));
        }
        if (!dues_.empty()) {
            wake = Deadline::earlier(wake, Deadline::at(dues_.top().at));
        }
        if (inFlight_ > 0) {
            wake = Deadline::earlier(wake, schedule_.drainDeadline());
        }
        return wake;
    }

    // Slots that have come, reply limits that have passed, and the run's
    // end for what is in flight.
    void onTime()
    {
        const bool stopping = schedule_.stop->requested();
        while (!slots_.empty()) {
            const Slot slot = slots_.top();
            if (!stopping) {
                Clock::time_point now = Clock::now();
                if (slot.at - now > LoadStop::kSpin) {
                    break;
                }
                // The rest of the wait is watched on the clock: the
                // system's wake-up comes late by its own latency.
                while (now < slot.at && !schedule_.stop->requested()) {
                    now = Clock::now();
                }
            }
            slots_.pop();
            connections_[slot.connection].scheduled = false;
            fill(slot.connection, Clock::now());
            flush(slot.connection);
            finishIfDone(slot.connection);
        }
        if (inFlight_ > 0 && schedule_.drainDeadline().passed()) {
            for (std::uint32_t c = 0; c < connections_.size(); ++c) {
                if (!connections_[c].inFlight.empty()) {
                    abandonAll(c);
                    finishIfDone(c);
                }
            }
        }
        const Clock::time_point now = Clock::now();
        while (!dues_.empty() && dues_.top().at <= now) {
            const Slot due = dues_.top();
            const std::uint32_t c = due.connection;
            dues_.pop();
            Kept& kept = connections_[c];
            if (due.stamp != kept.dueStamp) {
                continue; // one that came before it took its place
            }
            kept.dueHeld = false;
            if (kept.inFlight.empty()) {
                continue;
            }
            if (kept.dueAt > now) {
                // A reply came since, and the limit moved on with it.
                holdDue(c);
                continue;
            }
            if (kept.connecting) {
                connectEnded(c, true);
                finishIfDone(c);
                continue;
            }
            // Nothing whole came within the reply limit.
            const Outcome outcome = kept.link.endAtLimit();
            lost(c);
            settle(kept, outcome);
            takeReply(c, 0, outcome, {}, Clock::now());
            failAll(c, HasCause(outcome) ? kept.link.failureCause() : kOutOfStepCause);
            fill(c, Clock::now());
            flush(c);
            finishIfDone(c);
        }
    }

    // Takes the slots that may go out now, as many as the pipeline has
    // room for, and queues their requests. In open loop a request waits for
    // its slot, and requests never wait for a later slot: they go out with
    // those whose slots have come. Opens the connection where it is not.
    Clock::time_point fill(std::uint32_t c, Clock::time_point now)
    {
        Kept& kept = connections_[c];
        const bool wasIdle = kept.inFlight.empty();
        while (kept.sending && !kept.connecting && kept.inFlight.size() < pipeline_) {
            if (openLoop() && kept.next > now) {
                if (!kept.scheduled) {
                    kept.scheduled = true;
                    slots_.push({kept.next, c});
                }
                break;
            }
            const Clock::time_point slot = openLoop() ? kept.next : now;
            bool counts = false;
            const Ending ending = schedule_.take(slot, now, counts);
            if (ending == Ending::Late) {
                recorder_.notSent(slot, interval_);
            }
            if (ending != Ending::Go) {
                kept.sending = false;
                break;
            }
            if (openLoop()) {
                kept.next += interval_;
                if (counts) {
                    recorder_.sentLate(slot, now);
                }
            }
            if (!kept.link.isOpen() && open(c, slot, counts) == Opening::Failed) {
                now = Clock::now();
                if (!openLoop()) {
                    // Tried again after the loop's other connections have
                    // had their turn: one that cannot connect holds up none.
                    again(c);
                    break;
                }
                continue;
            }
            kept.inFlight.push_back({slot, counts, numbered_ ? schedule_.nextHeader(headerWidth_) : std::string()});
            ++inFlight_;
            if (!kept.connecting) {
                // While the connect goes on, its request waits unwritten.
                queue(kept);
            }
        }
        if (wasIdle && !kept.inFlight.empty()) {
            if (kept.connecting) {
                armConnect(c, now);
            } else {
                armLimit(c, now);
            }
        }
        return now;
    }

    enum class Opening { Open, Failed, Going };

    // Opens a connection for a request due at slot: Failed, and the
    // request counted, when it did not open. Where the transport can, the
    // connect does not wait (Going, ended by connectEnded); else (TLS,
    // whose handshake follows; Windows) it waits, within the connect
    // limit and the run's end.
    Opening open(std::uint32_t c, Clock::time_point slot, bool counts)
    {
        Kept& kept = connections_[c];
        // Nothing is in flight on a connection that is not open.
        settle(kept, Outcome::Reply);
        kept.answered.clear();
        if (kept.link.opensWithoutWaiting()) {
            kept.address = 0;
            return startConnect(c, slot, counts);
        }
        const Outcome opened = kept.link.open();
        if (opened != Outcome::Reply) {
            return failedOpen(slot, counts, opened, kept.link.failureCause());
        }
        return watchOpened(c, slot, counts);
    }

    // Starts the connect to the connection's address, and to each after
    // it that refuses at once.
    Opening startConnect(std::uint32_t c, Clock::time_point slot, bool counts)
    {
        Kept& kept = connections_[c];
        for (;;) {
            const std::optional<Outcome> started = kept.link.startOpen(kept.address);
            if (!started) {
                kept.socket = kept.link.native();
                kept.interest = net::Poller::Write;
                if (!poller_.watch(kept.socket, c, kept.interest)) {
                    kept.interest = 0;
                    lost(c);
                    return failedOpen(slot, counts, Outcome::NoLocalSocket, kUnknownCause);
                }
                kept.connecting = true;
                return Opening::Going;
            }
            if (*started == Outcome::Reply) {
                return watchOpened(c, slot, counts);
            }
            if (!mayTryNextAddress(kept, *started)) {
                return failedOpen(slot, counts, *started, kept.link.failureCause());
            }
            ++kept.address;
        }
    }

    bool mayTryNextAddress(const Kept& kept, Outcome failed) const
    {
        return failed == Outcome::ConnectFailed && kept.address + 1 < kept.link.addresses() &&
            !schedule_.drainDeadline().passed();
    }

    // A connect for a request due at slot failed for good.
    Opening failedOpen(Clock::time_point slot, bool counts, Outcome outcome, std::string_view cause)
    {
        if (schedule_.drainDeadline().passed()) {
            // Given up at the run's end, as a request in flight is.
            recorder_.abandon(slot, counts, Clock::now());
        } else {
            recorder_.connected(counts, outcome);
            recorder_.record(slot, counts, outcome, cause, Clock::now());
        }
        return Opening::Failed;
    }

    // The connection just opened: watched for its replies, and counted as
    // opened (over TLS, once its first read has not refused it).
    Opening watchOpened(std::uint32_t c, Clock::time_point slot, bool counts)
    {
        Kept& kept = connections_[c];
        kept.socket = kept.link.native();
        kept.interest = net::Poller::Read;
        if (!poller_.watch(kept.socket, c, kept.interest)) {
            kept.link.close();
            kept.socket = net::kNoSocket;
            kept.interest = 0;
            recorder_.record(slot, counts, Outcome::NoLocalSocket, kUnknownCause, Clock::now());
            return Opening::Failed;
        }
        kept.unsettled = true;
        kept.unsettledCounts = counts;
        if (!tls_) {
            settle(kept, Outcome::Reply);
        }
        return Opening::Open;
    }

    // The connect the request in flight waits on ended (the socket can be
    // written), or its limit passed: the request goes out, or the next
    // address is tried, or the request is counted and the connection
    // tried again as one whose connect failed at once.
    void connectEnded(std::uint32_t c, bool limitPassed)
    {
        Kept& kept = connections_[c];
        const Outcome outcome = limitPassed ? kept.link.abandonOpen() : kept.link.finishOpen();
        const Clock::time_point now = Clock::now();
        if (outcome == Outcome::Reply) {
            kept.connecting = false;
            want(c, net::Poller::Read);
            kept.unsettled = true;
            kept.unsettledCounts = kept.inFlight.front().counts;
            settle(kept, Outcome::Reply);
            queue(kept);
            armLimit(c, now);
            // The rest of the pipeline goes out with it.
            fill(c, now);
            flush(c);
            return;
        }
        const InFlight waiting = std::move(kept.inFlight.front());
        kept.inFlight.clear();
        --inFlight_;
        lost(c);
        Opening next = Opening::Failed;
        if (mayTryNextAddress(kept, outcome)) {
            ++kept.address;
            next = startConnect(c, waiting.slot, waiting.counts);
        } else {
            failedOpen(waiting.slot, waiting.counts, outcome, kept.link.failureCause());
        }
        if (next != Opening::Failed) {
            kept.inFlight.push_back(waiting);
            ++inFlight_;
            if (next == Opening::Going) {
                armConnect(c, now);
            } else {
                queue(kept);
                armLimit(c, now);
                flush(c);
            }
            return;
        }
        if (openLoop()) {
            fill(c, now);
            flush(c);
        } else {
            again(c);
        }
    }

    // The connect going on has the connect limit from now.
    void armConnect(std::uint32_t c, Clock::time_point now)
    {
        if (inputs_.limits.connect.count() > 0) {
            connections_[c].dueAt = now + inputs_.limits.connect;
            holdDue(c);
        }
    }

    void again(std::uint32_t c)
    {
        if (!connections_[c].retrying) {
            connections_[c].retrying = true;
            retry_.push_back(c);
        }
    }

    // The request just put in flight, after those queued.
    void queue(Kept& kept)
    {
        if (numbered_) {
            const std::size_t at = kept.out.size();
            kept.out.insert(kept.out.end(), frame_.bytes.begin(), frame_.bytes.begin() + frame_.length);
            OverwriteHeader(kept.out.data() + at, kept.inFlight.back().header);
        }
        kept.pending += static_cast<std::uint32_t>(frameSize_);
    }

    // Writes what is queued, as much as the socket takes now; the rest
    // when it can take more. A connection that failed loses what was in
    // flight on it.
    void flush(std::uint32_t c)
    {
        Kept& kept = connections_[c];
        if (kept.connecting) {
            return; // its request goes out once it is connected
        }
        while (kept.pending > 0 && kept.link.isOpen()) {
            const std::size_t size = kept.trying > 0 ? kept.trying : kept.pending;
            const unsigned char* bytes = numbered_ ? kept.out.data() + (kept.out.size() - kept.pending)
                                                   : copies_.data() + (copies_.size() - kept.pending);
            const long sent = kept.link.sendNow(bytes, size);
            if (sent < 0) {
                lost(c);
                failAll(c, kept.link.failureCause());
                return;
            }
            if (sent == 0) {
                kept.trying = tls_ ? static_cast<std::uint32_t>(size) : 0;
                want(c, net::Poller::Read | net::Poller::Write);
                return;
            }
            kept.trying = 0;
            kept.pending -= static_cast<std::uint32_t>(sent);
        }
        if (kept.pending == 0) {
            kept.out.clear();
            want(c, net::Poller::Read);
        }
    }

    // What the loop waits for on a connection's socket; none: the socket
    // is not watched at all (a hang-up is then not reported again and again
    // while nothing is in flight).
    void want(std::uint32_t c, unsigned interest)
    {
        Kept& kept = connections_[c];
        if (kept.interest == interest || kept.socket == net::kNoSocket) {
            return;
        }
        if (interest == 0) {
            poller_.forget(kept.socket);
        } else if (kept.interest == 0) {
            poller_.watch(kept.socket, c, interest);
        } else {
            poller_.change(kept.socket, c, interest);
        }
        kept.interest = interest;
    }

    // Reads the replies the socket has and counts them. A stray reply
    // (with --header-seq, one that echoes no header in flight) is counted
    // apart: one that repeats a header already answered here is dropped and
    // the next reply read, within the same limit, so strays cannot stretch
    // it; any other is taken as the oldest request's reply, not echoed, and
    // that request's own reply, should it still come, is then a repeat. So
    // one stray costs at most one request, and the stream stays in step.
    // The room each reply frees is filled at once, and what fills it goes
    // out in one write after the replies read.
    void onReadable(std::uint32_t c)
    {
        Kept& kept = connections_[c];
        if (kept.inFlight.empty()) {
            // Nothing is waited for: what comes is read when a request is
            // in flight, as its reply or what ends it.
            want(c, 0);
            return;
        }
        bool mayRead = true;
        bool writable = false;
        while (!kept.inFlight.empty() && kept.link.isOpen()) {
            const std::optional<Outcome> outcome = kept.link.receiveNow(
                errorCode_, options_.expect ? &replyText_ : nullptr, scratch_.data(), scratch_.size(), mayRead, writable);
            mayRead = false;
            if (!outcome) {
                if (writable) {
                    want(c, net::Poller::Read | net::Poller::Write);
                }
                break;
            }
            const Clock::time_point now = Clock::now();
            settle(kept, *outcome);
            if (!kept.link.isOpen()) {
                lost(c);
            }
            const std::optional<std::size_t> which = answered(kept, *outcome);
            if (!which) {
                recorder_.stray(kept.inFlight.front().counts);
                if (repeatsAnAnswer(kept) && kept.link.isOpen()) {
                    continue;
                }
            }
            takeReply(c, which, *outcome, errorCode_, now);
            if (!kept.link.isOpen()) {
                // Closed by a failure, or after a frame that was no reply.
                failAll(c, HasCause(*outcome) ? kept.link.failureCause() : kOutOfStepCause);
                break;
            }
            if (!kept.inFlight.empty()) {
                armLimit(c, now);
            }
            fill(c, now);
        }
        if (!kept.link.isOpen()) {
            fill(c, Clock::now());
        }
        flush(c);
    }

    // Counts the reply (or the failure) for the request in flight at which,
    // or the oldest when none (a stray taken for it, not echoed).
    void takeReply(std::uint32_t c, std::optional<std::size_t> which, Outcome outcome, const std::string& errorCode,
                   Clock::time_point now)
    {
        Kept& kept = connections_[c];
        const auto taken = kept.inFlight.begin() + static_cast<std::ptrdiff_t>(which.value_or(0));
        recorder_.record(taken->slot, taken->counts, which ? outcome : Outcome::HeaderNotEchoed,
                         kept.link.failureCause(), now, errorCode, replyText_);
        if (numbered_) {
            kept.answered.push_back(taken->header);
            if (kept.answered.size() > pipeline_) {
                kept.answered.erase(kept.answered.begin());
            }
        }
        kept.inFlight.erase(taken);
        --inFlight_;
    }

    // Which request in flight a reply answers: the oldest, or with
    // --header-seq the oldest whose header the reply echoes; none when it
    // echoes no header in flight (a stray).
    std::optional<std::size_t> answered(const Kept& kept, Outcome outcome) const
    {
        if (!numbered_ || outcome != Outcome::Reply) {
            return 0;
        }
        const std::string& header = kept.link.replyHeader();
        const auto echoed = std::find_if(kept.inFlight.begin(), kept.inFlight.end(),
                                         [&](const InFlight& request) { return request.header == header; });
        if (echoed == kept.inFlight.end()) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(echoed - kept.inFlight.begin());
    }

    // Whether a stray repeats the header of a request this connection has
    // had answered: an extra copy, after which the stream is still in step.
    bool repeatsAnAnswer(const Kept& kept) const
    {
        return std::find(kept.answered.begin(), kept.answered.end(), kept.link.replyHeader()) != kept.answered.end();
    }

    // The last connection opened counts, by what its first read brought:
    // a connect failure when the server refused it there.
    void settle(Kept& kept, Outcome firstRead)
    {
        if (kept.unsettled) {
            kept.unsettled = false;
            recorder_.connected(kept.unsettledCounts, firstRead == Outcome::ConnectFailed ? firstRead : Outcome::Reply);
        }
    }

    // The oldest reply in flight has the reply limit from now.
    void armLimit(std::uint32_t c, Clock::time_point now)
    {
        if (inputs_.limits.reply.count() > 0) {
            connections_[c].dueAt = now + inputs_.limits.reply;
            holdDue(c);
        }
    }

    // The timetable holds one entry a connection, for its limit or an
    // earlier time; a limit that comes before the entry's (a reply limit
    // shorter than what was left of the connect limit) takes its place.
    void holdDue(std::uint32_t c)
    {
        Kept& kept = connections_[c];
        if (!kept.dueHeld || kept.dueAt < kept.heldAt) {
            kept.dueHeld = true;
            kept.heldAt = kept.dueAt;
            dues_.push({kept.dueAt, c, ++kept.dueStamp});
        }
    }

    // A connection that failed loses what was in flight on it, for the
    // cause that ended it.
    void failAll(std::uint32_t c, std::string_view cause)
    {
        Kept& kept = connections_[c];
        lost(c);
        const Clock::time_point now = Clock::now();
        for (const InFlight& request : kept.inFlight) {
            recorder_.record(request.slot, request.counts, Outcome::ExchangeFailed, cause, now);
        }
        inFlight_ -= kept.inFlight.size();
        kept.inFlight.clear();
    }

    // The run ended with requests in flight here whose replies did not
    // come by the reply limit after its end.
    void abandonAll(std::uint32_t c)
    {
        Kept& kept = connections_[c];
        kept.link.close();
        lost(c);
        const Clock::time_point now = Clock::now();
        for (const InFlight& request : kept.inFlight) {
            recorder_.abandon(request.slot, request.counts, now);
        }
        inFlight_ -= kept.inFlight.size();
        kept.inFlight.clear();
        fill(c, now);
    }

    // The connection is closed (or closes): nothing more is waited for on
    // its socket, and what was queued for it is gone.
    void lost(std::uint32_t c)
    {
        Kept& kept = connections_[c];
        if (kept.socket != net::kNoSocket && kept.interest != 0 && kept.link.isOpen()) {
            poller_.forget(kept.socket);
        }
        // A socket closed is out of the system's wait by itself; the
        // poller's own list (Windows) still names it.
        if (kept.socket != net::kNoSocket && kept.interest != 0 && !kept.link.isOpen()) {
            poller_.forgetClosed(kept.socket);
        }
        kept.link.close();
        kept.socket = net::kNoSocket;
        kept.interest = 0;
        kept.connecting = false;
        kept.pending = 0;
        kept.trying = 0;
        kept.out.clear();
    }

    void finishIfDone(std::uint32_t c)
    {
        Kept& kept = connections_[c];
        if (!kept.finished && !kept.sending && kept.inFlight.empty()) {
            kept.finished = true;
            lost(c);
            settle(kept, Outcome::Reply);
            --live_;
        }
    }

    const ExchangeInputs& inputs_;
    const RequestFrame& frame_;
    const LoadOptions& options_;
    Schedule& schedule_;
    Recorder recorder_;
    Clock::duration interval_;
    unsigned pipeline_;
    bool numbered_;
    bool tls_;
    std::size_t headerWidth_;
    std::size_t frameSize_;
    std::deque<Kept> connections_;
    net::Poller poller_;
    std::vector<unsigned char> scratch_;
    // The pipeline's worth of copies of the request, back to back, that
    // every connection's writes take their bytes from.
    std::vector<unsigned char> copies_;
    std::priority_queue<Slot, std::vector<Slot>, std::greater<>> slots_;
    // The connections with replies in flight, by when their limits pass:
    // one entry each.
    std::priority_queue<Slot, std::vector<Slot>, std::greater<>> dues_;
    std::vector<std::uint32_t> retry_;
    std::size_t inFlight_ = 0;
    std::size_t live_ = 0;
    std::string errorCode_;
    std::string replyText_; // the last reply's, when checked
};

} // namespace

unsigned LoopsFor(const LoadOptions& options)
{
    const unsigned cores = UsableCores();
    const unsigned asked = options.threads > 0 ? options.threads : cores;
    return std::max(1u, std::min(asked, std::max(1u, options.concurrency)));
}

std::string RunKeptLoops(const PreparedExchange& prepared, const LoadOptions& options, Schedule& schedule,
                         std::vector<Tally>& tallies, LatencyBySecond& bySecond)
{
    std::deque<Loop> made;
    for (unsigned l = 0; l < tallies.size(); ++l) {
        made.emplace_back(prepared, options, schedule, tallies[l], bySecond);
        if (!made.back().usable()) {
            // Short of descriptors, the loops that have a way to wait
            // share the connections, which then count what they cannot
            // have.
            made.pop_back();
            break;
        }
    }
    if (made.empty()) {
        return "cannot start an event loop: " + std::string(net::CauseName(net::LastFailure().cause));
    }
    const auto loops = static_cast<unsigned>(made.size());
    const unsigned connections = std::max(1u, options.concurrency);
    for (unsigned w = 0; w < connections; ++w) {
        made[w % loops].add(w);
    }
    std::vector<std::thread> threads;
    std::string failed;
    try {
        for (unsigned l = 1; l < loops; ++l) {
            threads.emplace_back([&made, l] { made[l].run(); });
        }
    } catch (const std::system_error& error) {
        // The loops that did start end at their next request.
        schedule.stop->request();
        failed = "cannot start " + std::to_string(loops) + " event loops: " + error.what();
    }
    made[0].run();
    for (auto& thread : threads) {
        thread.join();
    }
    return failed;
}

} // namespace vaultcheck::load
