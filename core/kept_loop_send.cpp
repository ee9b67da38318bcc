// Taking slots into a connection's pipeline and writing what is queued.
#include "kept_loop.h"

#include "header_sequence.h"

namespace vaultcheck::load {

namespace net = cryptolink::net;

Clock::time_point KeptLoop::fill(std::uint32_t c, Clock::time_point now)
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

void KeptLoop::queue(Kept& kept)
{
    if (numbered_) {
        const std::size_t at = kept.out.size();
        kept.out.insert(kept.out.end(), frame_.bytes.begin(), frame_.bytes.begin() + frame_.length);
        OverwriteHeader(kept.out.data() + at, kept.inFlight.back().header);
    }
    kept.pending += static_cast<std::uint32_t>(frameSize_);
}

void KeptLoop::flush(std::uint32_t c)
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

void KeptLoop::want(std::uint32_t c, unsigned interest)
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

} // namespace vaultcheck::load
