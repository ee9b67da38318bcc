/*
 * Tests the report in a fixed order, failed exchanges, then unexpected replies, then the rate, so
 * a run with several shortcomings returns the status of the first.
 */
#include "load_exit_status.h"

#include "exit_status.h"

namespace vaultcheck::cli {

int LoadExitStatus(const LoadReport& report, double minRateRatio, const std::optional<UnexpectedLimit>& limit)
{
    if (!report.allReplied()) {
        return kLoadHadFailures;
    }
    if (report.expectations && report.unexpected > 0 &&
        (!limit || !limit->allows(report.unexpected, report.count(Outcome::Reply)))) {
        return kNotAsAsked;
    }
    return minRateRatio > 0 && report.rateBelow(minRateRatio) ? kRateBelowMinimum : 0;
}

} // namespace vaultcheck::cli
