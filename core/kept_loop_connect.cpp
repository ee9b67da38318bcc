// Opening a kept connection on its loop: a connect that does not wait
// where the transport can make one, address by address, else one within
// the connect limit.
#include "kept_loop.h"

#include "failure_cause.h"

namespace vaultcheck::load {

namespace net = cryptolink::net;

// Opens a connection for a request due at slot: Failed, and the
// request counted, when it did not open. Where the transport can, the
// connect does not wait (Going, ended by connectEnded); else (TLS,
// whose handshake follows; Windows) it waits, within the connect
// limit and the run's end.
KeptLoop::Opening KeptLoop::open(std::uint32_t c, Clock::time_point slot, bool counts)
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
KeptLoop::Opening KeptLoop::startConnect(std::uint32_t c, Clock::time_point slot, bool counts)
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

bool KeptLoop::mayTryNextAddress(const Kept& kept, Outcome failed) const
{
    return failed == Outcome::ConnectFailed && kept.address + 1 < kept.link.addresses() &&
        !schedule_.drainDeadline().passed();
}

// A connect for a request due at slot failed for good.
KeptLoop::Opening KeptLoop::failedOpen(Clock::time_point slot, bool counts, Outcome outcome, std::string_view cause)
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
KeptLoop::Opening KeptLoop::watchOpened(std::uint32_t c, Clock::time_point slot, bool counts)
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
void KeptLoop::connectEnded(std::uint32_t c, bool limitPassed)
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
void KeptLoop::armConnect(std::uint32_t c, Clock::time_point now)
{
    if (inputs_.limits.connect.count() > 0) {
        connections_[c].dueAt = now + inputs_.limits.connect;
        holdDue(c);
    }
}

void KeptLoop::again(std::uint32_t c)
{
    if (!connections_[c].retrying) {
        connections_[c].retrying = true;
        retry_.push_back(c);
    }
}

} // namespace vaultcheck::load
