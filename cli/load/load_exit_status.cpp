#include "load/load_exit_status.h"

#include <algorithm>

#include "exit_status.h"

namespace vaultcheck::cli {

int LoadExitStatus(const LoadReport& report, double minRateRatio, const std::optional<UnexpectedLimit>& limit,
                   const std::vector<ThresholdVerdict>& verdicts)
{
    const auto judges = [&](Metric metric) {
        return std::any_of(verdicts.begin(), verdicts.end(),
                           [&](const ThresholdVerdict& v) { return v.threshold.metric == metric; });
    };
    if (report.exchanges == 0 || (!report.allReplied() && !judges(Metric::Failures))) {
        return kLoadHadFailures;
    }
    if (std::any_of(verdicts.begin(), verdicts.end(), [](const ThresholdVerdict& v) { return !v.met; })) {
        return kNotAsAsked;
    }
    if (report.expectations && report.unexpected > 0 && !judges(Metric::Unexpected) &&
        (!limit || !limit->allows(report.unexpected, report.count(Outcome::Reply)))) {
        return kNotAsAsked;
    }
    return minRateRatio > 0 && report.rateBelow(minRateRatio) ? kRateBelowMinimum : 0;
}

} // namespace vaultcheck::cli
