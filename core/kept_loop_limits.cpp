// Slots that come, reply and connect limits that pass, the run's end,
// and connections closed.
#include "kept_loop.h"

#include "failure_cause.h"

namespace vaultcheck::load {

namespace net = cryptolink::net;

void KeptLoop::onTime()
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

void KeptLoop::armLimit(std::uint32_t c, Clock::time_point now)
{
    if (inputs_.limits.reply.count() > 0) {
        connections_[c].dueAt = now + inputs_.limits.reply;
        holdDue(c);
    }
}

void KeptLoop::holdDue(std::uint32_t c)
{
    Kept& kept = connections_[c];
    if (!kept.dueHeld || kept.dueAt < kept.heldAt) {
        kept.dueHeld = true;
        kept.heldAt = kept.dueAt;
        dues_.push({kept.dueAt, c, ++kept.dueStamp});
    }
}

void KeptLoop::failAll(std::uint32_t c, std::string_view cause)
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

void KeptLoop::abandonAll(std::uint32_t c)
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

void KeptLoop::lost(std::uint32_t c)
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

void KeptLoop::finishIfDone(std::uint32_t c)
{
    Kept& kept = connections_[c];
    if (!kept.finished && !kept.sending && kept.inFlight.empty()) {
        kept.finished = true;
        lost(c);
        settle(kept, Outcome::Reply);
        --live_;
    }
}

} // namespace vaultcheck::load
