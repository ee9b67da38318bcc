// Reading a connection's replies and pairing each with its request.
#include "kept_loop.h"

#include "failure_cause.h"
#include <algorithm>

namespace vaultcheck::load {

namespace net = cryptolink::net;

void KeptLoop::onReadable(std::uint32_t c)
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

void KeptLoop::takeReply(std::uint32_t c, std::optional<std::size_t> which, Outcome outcome,
                         const std::string& errorCode, Clock::time_point now)
{
    Kept& kept = connections_[c];
    const auto taken = kept.inFlight.begin() + static_cast<std::ptrdiff_t>(which.value_or(0));
    recorder_.record(taken->slot, taken->counts, which ? outcome : Outcome::HeaderNotEchoed, kept.link.failureCause(),
                     now, errorCode, replyText_);
    if (numbered_) {
        kept.answered.push_back(taken->header);
        if (kept.answered.size() > pipeline_) {
            kept.answered.erase(kept.answered.begin());
        }
    }
    kept.inFlight.erase(taken);
    --inFlight_;
}

std::optional<std::size_t> KeptLoop::answered(const Kept& kept, Outcome outcome) const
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

bool KeptLoop::repeatsAnAnswer(const Kept& kept) const
{
    return std::find(kept.answered.begin(), kept.answered.end(), kept.link.replyHeader()) != kept.answered.end();
}

void KeptLoop::settle(Kept& kept, Outcome firstRead)
{
    if (kept.unsettled) {
        kept.unsettled = false;
        recorder_.connected(kept.unsettledCounts, firstRead == Outcome::ConnectFailed ? firstRead : Outcome::Reply);
    }
}

} // namespace vaultcheck::load
