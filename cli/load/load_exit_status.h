// Load mode's exit status, decided by the report alone.
#ifndef VAULTCHECK_CLI_LOAD_EXIT_STATUS_H
#define VAULTCHECK_CLI_LOAD_EXIT_STATUS_H

#include <optional>
#include <vector>

#include "exchange/expectation_options.h"
#include "load_run.h"
#include "load/load_thresholds.h"

namespace vaultcheck::cli {

// kLoadHadFailures unless every exchange got a complete reply, or (with a
// failures threshold among the verdicts, which then decides) when no
// exchange was made; then kNotAsAsked when a threshold was missed; then,
// when the replies were checked against expectations, kNotAsAsked when
// more missed them than limit allows (none without a limit), unless an
// unexpected threshold decides; then kRateBelowMinimum when a floor on the
// rate was set (minRateRatio above 0) and the run fell below it; 0
// otherwise.
int LoadExitStatus(const LoadReport& report, double minRateRatio,
                   const std::optional<UnexpectedLimit>& limit = std::nullopt,
                   const std::vector<ThresholdVerdict>& verdicts = {});

} // namespace vaultcheck::cli

#endif
