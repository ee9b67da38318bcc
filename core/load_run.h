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
#include <optional>
#include <string>
#include <vector>

#include "exchange.h"
#include "latency_histogram.h"

namespace vaultcheck {

enum class Connection { New, Keep };

struct LoadOptions {
    std::uint64_t repeat = 0;                  // exchanges; 0: until the duration ends
    std::chrono::duration<double> duration{0}; // 0: until repeat is reached
    unsigned concurrency = 1;
    Connection connection = Connection::New;
    unsigned pipeline = 1; // requests in flight per kept connection
    double rate = 0;       // requests per second in all; 0: closed loop
    std::chrono::duration<double> warmup{0};
};

// Live figures for a progress line, read while the run goes on.
struct LoadProgress {
    double seconds;
    std::uint64_t replies;
    std::uint64_t failures;
};

struct LoadReport {
    std::uint64_t exchanges = 0; // counted, warm-up excluded
    unsigned workers = 0;
    Connection connection = Connection::New;
    // Counts by Outcome, in the table's order.
    std::array<std::uint64_t, kOutcomeCount> outcomes{};
    double seconds = 0;                              // from the end of the warm-up to the last exchange
    double rate = 0;                                 // complete replies per second
    LatencyHistogram latency;                        // microseconds
    std::vector<std::uint64_t> timeline;             // replies in each whole second
    std::map<std::string, std::uint64_t> errorCodes; // RACAL replies by error code
    // Kept-open connections opened; over TLS each is one handshake.
    std::uint64_t connectionsOpened = 0;
    bool tls = false;

    std::uint64_t count(Outcome outcome) const { return outcomes[static_cast<std::size_t>(outcome)]; }
    bool allReplied() const { return exchanges > 0 && count(Outcome::Reply) == exchanges; }
};

// Why a run could not be made at all (a refused request, no threads).
struct LoadRefusal {
    std::string message;
};

// progress, when given, is called about four times a second from a thread
// of its own.
std::variant<LoadReport, LoadRefusal> RunLoad(const ExchangeInputs& inputs, const LoadOptions& options,
                                              const std::function<void(const LoadProgress&)>& progress = {});

} // namespace vaultcheck

#endif
