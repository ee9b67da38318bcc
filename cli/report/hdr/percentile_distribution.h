// A latency distribution as the text HdrHistogram's tools print and read:
// a line per percentile step (Value, Percentile, TotalCount,
// 1/(1-Percentile)), five steps per halving of the distance to 100%, then
// the mean, deviation, maximum and count. Two runs kept this way can be
// compared with the plotters people already use for wrk2 and HdrHistogram.
#ifndef VAULTCHECK_CLI_PERCENTILE_DISTRIBUTION_H
#define VAULTCHECK_CLI_PERCENTILE_DISTRIBUTION_H

#include <string>

#include "latency_histogram.h"

namespace vaultcheck {

// Values in milliseconds. An empty histogram gives the header alone.
std::string PercentileDistribution(const LatencyHistogram& latency);

} // namespace vaultcheck

#endif
