// Load on an HSM (or a stand-in): many exchanges of one request over
// parallel workers, either a connection per exchange exactly as the
// program makes one, or kept-open connections with up to 16 requests in
// flight; closed loop, or open loop at a fixed rate with latency measured
// from each request's scheduled time, so a stalled HSM shows as latency.
#ifndef VAULTCHECK_LOAD_RUN_H
#define VAULTCHECK_LOAD_RUN_H

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "exchange.h"
#include "expectations.h"
#include "latency_histogram.h"
#include "load_counts.h"
#include "load_stop.h"

namespace vaultcheck {

enum class Connection { New, Keep };

struct LoadOptions {
    std::uint64_t repeat = 0;                  // exchanges; 0: until the duration ends
    std::chrono::duration<double> duration{0}; // 0: until repeat is reached
    unsigned concurrency = 1;
    Connection connection = Connection::New;
    unsigned pipeline = 1; // requests in flight per kept connection
    // Kept connections: the event loops (threads) they share; 0: one per
    // core.
    unsigned threads = 0;
    double rate = 0;       // requests per second in all; 0: closed loop
    std::chrono::duration<double> warmup{0};
    // Set: each complete reply is checked against these, and those that
    // miss them are counted apart.
    std::shared_ptr<const Expectations> expect;
};

// Live figures for a progress line, read while the run goes on.
struct LoadProgress {
    double seconds;
    std::uint64_t replies;
    std::uint64_t failures;
};

// The replies to the requests sent in one whole second of the run: how
// many, and their latency (microseconds) at the median, the 99th
// percentile and the most; all 0 for a second without one.
struct SecondLatency {
    std::uint64_t replies = 0;
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};

// The figures of a run: its counts (load_counts.h), merged over its
// threads or loops, and what they make.
struct LoadReport : LoadCounts {
    std::uint64_t exchanges = 0; // counted, warm-up excluded: every outcome, and the abandoned
    unsigned workers = 0;
    Connection connection = Connection::New;
    double seconds = 0; // from the end of the warm-up to the last exchange
    double rate = 0;    // complete replies per second
    // Replies by the whole second their requests went out in.
    std::vector<SecondLatency> latencyTimeline;
    bool expectations = false; // replies were checked against expectations
    double goodRate = 0;       // complete replies that met them, per second
    // TLS handshakes completed: over TLS, each connection opened.
    std::uint64_t handshakes = 0;
    bool tls = false;
    double requestedRate = 0; // requests per second asked for; 0: closed loop
    // Requests made (sent, or lost to a failed connect) per second while
    // sending lasted: from the end of the warm-up to the end of the
    // duration or the stop, or after the last request of --repeat (in open
    // loop, one interval after its slot, or when it went out if later).
    double achievedRate = 0;
    bool stopped = false;                            // ended early by a LoadStop
    std::chrono::system_clock::time_point startedAt; // when the run (its warm-up) began
    std::int32_t requestBytes = 0;                   // each request as framed on the wire
    // What the run went to (host:port, as a single exchange names it) and
    // its limits, for the failures' messages.
    std::string target;
    ExchangeLimits limits;

    // Exchanges that did not end in a complete reply, the abandoned among them.
    std::uint64_t failures() const { return exchanges - count(Outcome::Reply); }
    bool allReplied() const { return exchanges > 0 && count(Outcome::Reply) == exchanges; }
    // Open loop only: the achieved rate is below ratio times the requested.
    bool rateBelow(double ratio) const { return requestedRate > 0 && achievedRate < ratio * requestedRate; }
};

// Below this share of the requested rate an open-loop run did not make the
// load it was asked for.
inline constexpr double kRateShortfallRatio = 0.99;

// Why a run could not be made at all (a refused request, no threads).
struct LoadRefusal {
    std::string message;
};

// progress, when given, is called about four times a second from a thread
// of its own. stop, when given, may end the run early from another thread.
std::variant<LoadReport, LoadRefusal> RunLoad(const ExchangeInputs& inputs, const LoadOptions& options,
                                              const std::function<void(const LoadProgress&)>& progress = {},
                                              LoadStop* stop = nullptr);

} // namespace vaultcheck

#endif
