/*
 * Judges B against A from their latency histograms and the run's count of differing steps. Both
 * ratios come from one percentile helper, and AsA joins the p99 test with the replies.
 */
#include "compare/compare_verdict.h"

namespace vaultcheck::cli {

namespace {

std::optional<double> ratioAt(const LatencyHistogram& a, const LatencyHistogram& b, double q)
{
    std::optional<double> ratio;
    // An empty side or an A percentile of 0 gives no ratio, which avoids dividing by zero.
    if (a.count() > 0 && b.count() > 0 && a.percentile(q) > 0) {
        ratio = b.percentile(q) / a.percentile(q);
    }
    return ratio;
}

} // namespace

std::optional<double> Slowdown(const LatencyHistogram& a, const LatencyHistogram& b)
{
    return ratioAt(a, b, 0.99);
}

std::optional<double> P50Ratio(const LatencyHistogram& a, const LatencyHistogram& b)
{
    return ratioAt(a, b, 0.5);
}

bool TooSlow(const CompareFacts& facts, const LatencyHistogram& a, const LatencyHistogram& b)
{
    const std::optional<double> ratio = Slowdown(a, b);
    // Without a bound or a ratio, nothing is too slow.
    return facts.maxSlowdown && ratio && *ratio > *facts.maxSlowdown;
}

bool AsA(const CompareFacts& facts, const CompareRun& run)
{
    if (run.differing() > 0 || TooSlow(facts, run.latencyA, run.latencyB)) {
        return false;
    }
    // One slow step can vanish in the total, so each is tested too.
    for (const ComparedStep& step : run.steps) {
        if (TooSlow(facts, step.latencyA, step.latencyB)) {
            return false;
        }
    }
    return true;
}

} // namespace vaultcheck::cli
