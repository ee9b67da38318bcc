#include "load_exit_status.h"

#include "exit_status.h"

namespace vaultcheck::cli {

int LoadExitStatus(const LoadReport& report, double minRateRatio)
{
    if (!report.allReplied()) {
        return kLoadHadFailures;
    }
    return minRateRatio > 0 && report.rateBelow(minRateRatio) ? kRateBelowMinimum : 0;
}

} // namespace vaultcheck::cli
