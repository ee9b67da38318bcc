// Load mode's exit status, decided by the report alone.
#ifndef VAULTCHECK_CLI_LOAD_EXIT_STATUS_H
#define VAULTCHECK_CLI_LOAD_EXIT_STATUS_H

#include "load_run.h"

namespace vaultcheck::cli {

// kLoadHadFailures unless every exchange got a complete reply; then
// kRateBelowMinimum when a floor on the rate was set (minRateRatio above 0)
// and the run fell below it; 0 otherwise.
int LoadExitStatus(const LoadReport& report, double minRateRatio);

} // namespace vaultcheck::cli

#endif
