// Load mode's exit status, decided by the report alone.
#ifndef VAULTCHECK_CLI_LOAD_EXIT_STATUS_H
#define VAULTCHECK_CLI_LOAD_EXIT_STATUS_H

#include <optional>

#include "expectation_options.h"
#include "load_run.h"

namespace vaultcheck::cli {

// kLoadHadFailures unless every exchange got a complete reply; then
// kRateBelowMinimum when a floor on the rate was set (minRateRatio above 0)
// and the run fell below it; 0 otherwise.
// Then, when the replies were checked against expectations, kNotAsAsked
// when more missed them than limit allows (none without a limit).
int LoadExitStatus(const LoadReport& report, double minRateRatio,
                   const std::optional<UnexpectedLimit>& limit = std::nullopt);

} // namespace vaultcheck::cli

#endif
