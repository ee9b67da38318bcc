// A load run's report as lines of text, as vaultcheck-cli prints it by
// default.
#ifndef VAULTCHECK_CLI_LOAD_REPORT_TEXT_H
#define VAULTCHECK_CLI_LOAD_REPORT_TEXT_H

#include <string>
#include <vector>

#include "load/load_thresholds.h"
#include "load_run.h"

namespace vaultcheck {

// minRateRatio: below this share of the requested rate the report warns.
// verdicts: the --threshold judgements, each named with its value.
std::string FormatLoadReport(const LoadReport& report, double minRateRatio = kRateShortfallRatio,
                             const std::vector<cli::ThresholdVerdict>& verdicts = {});

} // namespace vaultcheck

#endif
