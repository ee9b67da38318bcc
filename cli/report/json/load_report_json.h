// A load run's report as one JSON object, whose parts come from to_json
// for the report's types.
#ifndef VAULTCHECK_CLI_LOAD_REPORT_JSON_H
#define VAULTCHECK_CLI_LOAD_REPORT_JSON_H

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "latency_histogram.h"
#include "load/load_thresholds.h"
#include "load_run.h"
#include "report/load_setup.h"

namespace vaultcheck {

// The JSON report's own version: it goes up when a field changes meaning
// or goes away, not when one is added.
inline constexpr int kLoadReportSchema = 1;

// One object: schema, started_at, config (the setup), then the figures.
// error_codes is there for RACAL only, the one framing with error codes,
// and then also when the run got none; thresholds always, empty without.
std::string LoadReportJson(const LoadReport& report, const LoadSetup& setup,
                           const std::vector<cli::ThresholdVerdict>& verdicts = {});

// Found by nlohmann::json for these types.
void to_json(nlohmann::json& out, Connection connection);
void to_json(nlohmann::json& out, const LatencyHistogram& latency);
// null for a second without a reply.
void to_json(nlohmann::json& out, const SecondLatency& second);
void to_json(nlohmann::json& out, const LoadSetup& setup);
// Everything but error_codes, whose presence depends on the framing.
void to_json(nlohmann::json& out, const LoadReport& report);

} // namespace vaultcheck

#endif
