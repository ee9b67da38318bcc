// A load run's report as vaultcheck-cli prints it: lines of text, or one
// JSON object whose parts come from to_json for the report's types.
#ifndef VAULTCHECK_CLI_LOAD_REPORT_H
#define VAULTCHECK_CLI_LOAD_REPORT_H

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "latency_histogram.h"
#include "load_run.h"

namespace vaultcheck {

// minRateRatio: below this share of the requested rate the report warns.
std::string FormatLoadReport(const LoadReport& report, double minRateRatio = kRateShortfallRatio);

// error_codes is there for RACAL only, the one framing with error codes,
// and then also when the run got none.
std::string LoadReportJson(const LoadReport& report, bool racal, double minRateRatio = kRateShortfallRatio);

// Found by nlohmann::json for these types.
void to_json(nlohmann::json& out, Connection connection);
void to_json(nlohmann::json& out, const LatencyHistogram& latency);
// Everything but error_codes, whose presence depends on the framing.
void to_json(nlohmann::json& out, const LoadReport& report);

} // namespace vaultcheck

#endif
