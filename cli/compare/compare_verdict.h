// What a comparison decides beside the run: B's latency over A's, whether
// it is slower than --max-slowdown allows, and whether B answered as A did.
// The exit status and every renderer read these.
#ifndef VAULTCHECK_CLI_COMPARE_VERDICT_H
#define VAULTCHECK_CLI_COMPARE_VERDICT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "command_type.h"
#include "latency_histogram.h"
#include "suite_compare.h"

namespace vaultcheck::cli {

// What the renderers need to know beside the run.
struct CompareFacts {
    std::string suite;
    std::string targetA; // host:port, or the recording
    std::string targetB;
    CommandType type = CommandType::Racal;
    std::uint32_t repeat = 1;
    std::optional<double> maxSlowdown;
    bool recordedA = false;
    std::size_t nameWidth = 0; // the longest step name, for the table's first column
};

// B's p99 over A's, of a step or of all; none without latency on both sides.
std::optional<double> Slowdown(const LatencyHistogram& a, const LatencyHistogram& b);
std::optional<double> P50Ratio(const LatencyHistogram& a, const LatencyHistogram& b);
// Whether a step's latency, or all of it, is slower than --max-slowdown allows.
bool TooSlow(const CompareFacts& facts, const LatencyHistogram& a, const LatencyHistogram& b);
// Whether B answered as A did and no slowdown is past its bound.
bool AsA(const CompareFacts& facts, const CompareRun& run);

} // namespace vaultcheck::cli

#endif
