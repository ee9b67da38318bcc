// One event loop of kept connections (kept_loops.h): the connections it
// holds, their state, and what the loop does on each event. Its work is
// split by job: the loop's turn (kept_loops.cpp), opening connections
// (kept_loop_connect.cpp), queueing and writing requests
// (kept_loop_send.cpp), reading and pairing replies
// (kept_loop_replies.cpp), and limits, the run's end and closing
// (kept_loop_limits.cpp).
#ifndef VAULTCHECK_KEPT_LOOP_H
#define VAULTCHECK_KEPT_LOOP_H

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "exchange.h"
#include "kept_connection.h"
#include "load_run.h"
#include "load_tally.h"
#include "net/socket.h"

namespace vaultcheck::load {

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
    cryptolink::net::Native socket = cryptolink::net::kNoSocket;
    std::uint32_t pending = 0; // bytes queued, not yet taken by the socket
    std::uint32_t trying = 0;  // over TLS: a write to make again at this size
    // When the oldest reply in flight is given up, and whether the loop's
    // timetable of limits holds the connection (once, however often its
    // limit moves on).
    Clock::time_point dueAt{};
    Clock::time_point heldAt{}; // the time of the timetable's entry
    std::uint32_t dueStamp = 0; // which entry is the one that counts
    bool dueHeld = false;
    // An open that does not wait goes on (its connect, then over TLS its
    // handshake), to the address-th of the target's addresses, for the one
    // request in flight.
    bool connecting = false;
    std::uint32_t address = 0;
    unsigned interest = 0;  // 0: the socket is not watched
    bool sending = true;    // may take more requests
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

class KeptLoop {
public:
    KeptLoop(const PreparedExchange& prepared, const LoadOptions& options, Schedule& schedule, Tally& tally,
             LatencyBySecond& bySecond);

    void add(unsigned index);

    bool usable() const { return poller_.usable(); }

    void run();

    void retryConnects();

private:
    // The state of the connections a wait found ready, and what it points
    // to, asked of memory before the first of them is looked at: they lie
    // far apart, the system's work on the sockets between two turns has
    // pushed them out of the cache, and fetches asked for together
    // overlap.
    void fetchAhead(const cryptolink::net::Poller::Ready* ready, int count) const;

    enum class Opening { Open, Failed, Going };

    bool openLoop() const { return interval_ != Clock::duration::zero(); }

    // The loop's turn (kept_loops.cpp).
    // The poller's wait ends at the first slot due (early by the part
    // watched on the clock), the first reply limit, the run's end for
    // the replies in flight, or soon enough to see a stop.
    Deadline nextWake() const;

    // Opening (kept_loop_connect.cpp).
    // Opens a connection for a request due at slot: Failed, and the
    // request counted, when it did not open. Where the transport can, the
    // open does not wait (Going, moved on by connectEnded): the connect,
    // then over TLS each step of the handshake; else (Windows) it waits,
    // within the connect limit and the run's end.
    Opening open(std::uint32_t c, Clock::time_point slot, bool counts);

    // Starts the connect to the connection's address, and to each after
    // it that refuses at once.
    Opening startConnect(std::uint32_t c, Clock::time_point slot, bool counts);

    bool mayTryNextAddress(const Kept& kept, Outcome failed) const;

    // A connect for a request due at slot failed for good.
    Opening failedOpen(Clock::time_point slot, bool counts, Outcome outcome, std::string_view cause);

    // The connection just opened: watched for its replies, and counted as
    // opened (over TLS, once its first read has not refused it).
    Opening watchOpened(std::uint32_t c, Clock::time_point slot, bool counts);

    // The open the request in flight waits on moved on (the socket is
    // ready for what it waited for), or its limit passed: while a TLS
    // handshake goes on the socket is waited on for its next step; once
    // open the request goes out; else the next address is tried (after a
    // connect that failed, not a handshake), or the request is counted and
    // the connection tried again as one whose connect failed at once.
    void connectEnded(std::uint32_t c, bool limitPassed);

    // The connect going on has the connect limit from now.
    void armConnect(std::uint32_t c, Clock::time_point now);

    void again(std::uint32_t c);

    // Sending (kept_loop_send.cpp).
    // Takes the slots that may go out now, as many as the pipeline has
    // room for, and queues their requests. In open loop a request waits for
    // its slot, and requests never wait for a later slot: they go out with
    // those whose slots have come. Opens the connection where it is not.
    Clock::time_point fill(std::uint32_t c, Clock::time_point now);

    // The request just put in flight, after those queued.
    void queue(Kept& kept);

    // Writes what is queued, as much as the socket takes now; the rest
    // when it can take more. A connection that failed loses what was in
    // flight on it.
    void flush(std::uint32_t c);

    // What the loop waits for on a connection's socket; none: the socket
    // is not watched at all (a hang-up is then not reported again and again
    // while nothing is in flight).
    void want(std::uint32_t c, unsigned interest);

    // Replies (kept_loop_replies.cpp).
    // Reads the replies the socket has and counts them. A stray reply
    // (with --header-seq, one that echoes no header in flight) is counted
    // apart: one that repeats a header already answered here is dropped and
    // the next reply read, within the same limit, so strays cannot stretch
    // it; any other is taken as the oldest request's reply, not echoed, and
    // that request's own reply, should it still come, is then a repeat. So
    // one stray costs at most one request, and the stream stays in step.
    // The room each reply frees is filled at once, and what fills it goes
    // out in one write after the replies read.
    void onReadable(std::uint32_t c);

    // Counts the reply (or the failure) for the request in flight at which,
    // or the oldest when none (a stray taken for it, not echoed).
    void takeReply(std::uint32_t c, std::optional<std::size_t> which, Outcome outcome, const std::string& errorCode,
                   Clock::time_point now);

    // Which request in flight a reply answers: the oldest, or with
    // --header-seq the oldest whose header the reply echoes; none when it
    // echoes no header in flight (a stray).
    std::optional<std::size_t> answered(const Kept& kept, Outcome outcome) const;

    // Whether a stray repeats the header of a request this connection has
    // had answered: an extra copy, after which the stream is still in step.
    bool repeatsAnAnswer(const Kept& kept) const;

    // The last connection opened counts, by what its first read brought:
    // a connect failure when the server refused it there.
    void settle(Kept& kept, Outcome firstRead);

    // Limits, the run's end and closing (kept_loop_limits.cpp).
    // Slots that have come, reply limits that have passed, and the run's
    // end for what is in flight.
    void onTime();

    // The oldest reply in flight has the reply limit from now.
    void armLimit(std::uint32_t c, Clock::time_point now);

    // The timetable holds one entry a connection, for its limit or an
    // earlier time; a limit that comes before the entry's (a reply limit
    // shorter than what was left of the connect limit) takes its place.
    void holdDue(std::uint32_t c);

    // A connection that failed loses what was in flight on it, for the
    // cause that ended it.
    void failAll(std::uint32_t c, std::string_view cause);

    // The run ended with requests in flight here whose replies did not
    // come by the reply limit after its end.
    void abandonAll(std::uint32_t c);

    // The connection is closed (or closes): nothing more is waited for on
    // its socket, and what was queued for it is gone.
    void lost(std::uint32_t c);

    void finishIfDone(std::uint32_t c);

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
    cryptolink::net::Poller poller_;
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

} // namespace vaultcheck::load

#endif
