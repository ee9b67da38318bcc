/*
 * Walks a histogram's buckets with a running count while a percentile level climbs beside them,
 * printing a line for each level the count has reached. The step between levels shrinks as the
 * level nears 100%, so the tail gets finer detail. The 100% line and the summary figures close the
 * text.
 */
#include "report/hdr/percentile_distribution.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace vaultcheck {

namespace {

constexpr int kTicksPerHalfDistance = 5;
constexpr double kMicrosPerValue = 1000; // values in milliseconds

// Output past 159 characters is cut, and the values must match the format's specifiers in type and
// order.
std::string line(const char* format, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// The step from level (in percent) to the next: finer as the distance to
// 100% halves.
double stepAfter(double level)
{
    // Level 0 has 0 halvings and steps by 100 / (5 * 2) = 10; level 50 has 1 and steps by 5; level
    // 75 has 2 and steps by 2.5. The level must stay below 100, where the division has no finite
    // result.
    const auto halvings = static_cast<std::int64_t>(std::log2(100.0 / (100.0 - level)));
    return 100.0 / (kTicksPerHalfDistance * std::pow(2.0, static_cast<double>(halvings + 1)));
}

} // namespace

std::string PercentileDistribution(const LatencyHistogram& latency)
{
    std::string text = line("%12s %12s %12s %12s\n\n", "Value", "Percentile", "TotalCount", "1/(1-Percentile)");
    const auto buckets = latency.buckets();
    if (buckets.empty()) {
        return text;
    }
    const double total = static_cast<double>(latency.count());
    std::uint64_t cumulative = 0;
    double level = 0;
    for (const auto& bucket : buckets) {
        cumulative += bucket.count;
        const double reached = 100.0 * static_cast<double>(cumulative) / total;
        // One bucket can cover several levels: if the first holds half the replies, it prints 0,
        // 10, 20, 30, 40 and 50, and the next starts at 55.
        while (level <= reached) {
            text += line("%12.3f %12f %12" PRIu64 " %12.2f\n", bucket.us / kMicrosPerValue, level / 100, cumulative,
                         1 / (1 - level / 100));
            level += stepAfter(level);
            // The last bucket gives one line at its level; the 100% line
            // follows.
            if (cumulative == latency.count()) {
                break;
            }
        }
    }
    // 1/(1-Percentile) has no finite value at 100%, so the column gets the word instead of a
    // number.
    text += line("%12.3f %12f %12" PRIu64 " %12s\n", buckets.back().us / kMicrosPerValue, 1.0, latency.count(), "inf");
    text += line("#[Mean    = %12.3f, StdDeviation   = %12.3f]\n", latency.mean() / kMicrosPerValue,
                 latency.standardDeviation() / kMicrosPerValue);
    text += line("#[Max     = %12.3f, Total count    = %12" PRIu64 "]\n", latency.max() / kMicrosPerValue,
                 latency.count());
    text += line("#[Buckets = %12zu, SubBuckets     = %12zu]\n", LatencyHistogram::kRows,
                 LatencyHistogram::kRowWidth);
    return text;
}

} // namespace vaultcheck
