// Many exchanges of one request over parallel workers, a connection each,
// exactly as the program makes one: for measuring an HSM, or a stand-in.
#ifndef VAULTCHECK_LOAD_RUN_H
#define VAULTCHECK_LOAD_RUN_H

#include <array>
#include <cstdint>
#include <string>

#include "exchange.h"

namespace vaultcheck {

struct LoadReport {
    std::uint64_t exchanges = 0;
    unsigned workers = 0;
    // Counts by Outcome, in the enum's order.
    std::array<std::uint64_t, kOutcomeCount> outcomes{};
    double seconds = 0;
    double perSecond = 0;
    // Latency of one exchange, microseconds.
    double minUs = 0, p50Us = 0, p99Us = 0, maxUs = 0;

    std::uint64_t count(Outcome outcome) const { return outcomes[static_cast<std::size_t>(outcome)]; }
};

LoadReport RunLoad(const ExchangeInputs& inputs, std::uint64_t repeat, unsigned concurrency);
std::string FormatLoadReport(const LoadReport& report);

} // namespace vaultcheck

#endif
