#include "kept_loops.h"

#include <algorithm>
#include <deque>
#include <system_error>
#include <thread>

#include "kept_loop.h"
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
constexpr std::size_t kCacheLine = 64;

} // namespace

KeptLoop::KeptLoop(const PreparedExchange& prepared, const LoadOptions& options, Schedule& schedule, Tally& tally,
                   LatencyBySecond& bySecond)
    : inputs_(prepared.inputs()), frame_(prepared.frame()), options_(options), schedule_(schedule),
      recorder_(options, prepared.inputs().type, schedule, tally, bySecond), interval_(IntervalOf(options)),
      pipeline_(std::max(1u, options.pipeline)),
      numbered_(inputs_.type == CommandType::Racal && inputs_.headerSequence), tls_(inputs_.tls != nullptr),
      headerWidth_(static_cast<std::size_t>(std::max(inputs_.headerLength, 0))),
      frameSize_(static_cast<std::size_t>(frame_.length)), scratch_(kScratchSize)
{
    if (!numbered_) {
        for (unsigned c = 0; c < pipeline_; ++c) {
            copies_.insert(copies_.end(), frame_.bytes.begin(), frame_.bytes.begin() + frame_.length);
        }
    }
}

void KeptLoop::add(unsigned index)
{
    Kept& kept = connections_.emplace_back(inputs_);
    kept.inFlight.reserve(pipeline_);
    kept.next = FirstSlotOf(options_, schedule_, index);
}

void KeptLoop::run()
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
        fetchAhead(ready.data(), count);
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

void KeptLoop::fetchAhead(const net::Poller::Ready* ready, int count) const
{
    for (int i = 0; i < count; ++i) {
        const Kept& kept = connections_[static_cast<std::size_t>(ready[i].token)];
        const auto* bytes = reinterpret_cast<const char*>(&kept);
        for (std::size_t at = 0; at < sizeof(Kept); at += kCacheLine) {
            __builtin_prefetch(bytes + at);
        }
    }
    // What each connection's state points to, now that the pointers are
    // on their way.
    for (int i = 0; i < count; ++i) {
        const Kept& kept = connections_[static_cast<std::size_t>(ready[i].token)];
        kept.link.fetchAhead();
        __builtin_prefetch(kept.inFlight.data());
    }
}

void KeptLoop::retryConnects()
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

Deadline KeptLoop::nextWake() const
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

unsigned LoopsFor(const LoadOptions& options)
{
    const unsigned cores = UsableCores();
    const unsigned asked = options.threads > 0 ? options.threads : cores;
    return std::max(1u, std::min(asked, std::max(1u, options.concurrency)));
}

std::string RunKeptLoops(const PreparedExchange& prepared, const LoadOptions& options, Schedule& schedule,
                         std::vector<Tally>& tallies, LatencyBySecond& bySecond)
{
    std::deque<KeptLoop> made;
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
