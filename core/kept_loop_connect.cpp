// Opening a kept connection on its loop: a connect that does not wait
// where the transport can make one, address by address, else one within
// the connect limit.
#include "kept_loop.h"

#include "failure_cause.h"

namespace vaultcheck::load {

namespace net = cryptolink::net;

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

KeptLoop::Opening KeptLoop::startConnect(std::uint32_t c, Clock::time_point slot, bool counts)
{
    Kept& kept = connections_[c];
    for (;;) {
        const std::optional<Outcome> started = kept.link.startOpen(kept.address);
        if (!started) {
            kept.socket = kept.link.native();
            kept.interest = kept.link.openWaitsToWrite() ? net::Poller::Write : net::Poller::Read;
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
    return failed == Outcome::ConnectFailed && !kept.link.handshakeFailed() &&
        kept.address + 1 < kept.link.addresses() && !schedule_.drainDeadline().passed();
}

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

void KeptLoop::connectEnded(std::uint32_t c, bool limitPassed)
{
    Kept& kept = connections_[c];
    const std::optional<Outcome> ended = limitPassed ? kept.link.abandonOpen() : kept.link.finishOpen();
    if (!ended) {
        // Over TLS the handshake goes on: the socket is waited on for
        // what its next step needs.
        want(c, kept.link.openWaitsToWrite() ? net::Poller::Write : net::Poller::Read);
        return;
    }
    const Outcome outcome = *ended;
    const Clock::time_point now = Clock::now();
    if (outcome == Outcome::Reply) {
        kept.connecting = false;
        want(c, net::Poller::Read);
        kept.unsettled = true;
        kept.unsettledCounts = kept.inFlight.front().counts;
        if (!tls_) {
            // Over TLS it counts once its first read has not refused it.
            settle(kept, Outcome::Reply);
        }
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
