// A load run's report as vaultcheck-cli prints it: lines of text, or one
// JSON object whose parts come from to_json for the report's types.
#ifndef VAULTCHECK_CLI_LOAD_REPORT_H
#define VAULTCHECK_CLI_LOAD_REPORT_H

#include <chrono>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "command_type.h"

#include "latency_histogram.h"
#include "load_run.h"
#include "load/load_thresholds.h"

namespace vaultcheck {

// minRateRatio: below this share of the requested rate the report warns.
// verdicts: the --threshold judgements, each named with its value.
std::string FormatLoadReport(const LoadReport& report, double minRateRatio = kRateShortfallRatio,
                             const std::vector<cli::ThresholdVerdict>& verdicts = {});

// What the run was asked for, repeated in the JSON report so that a report
// read later, or beside another, says what it measured.
struct LoadSetup {
    std::string address;
    std::int32_t port = 0;
    CommandType type = CommandType::Trx48;
    std::int32_t headerLength = 0;
    std::int32_t trailerLength = 0;
    LoadOptions options;
    std::chrono::milliseconds replyLimit{0};
    bool tls = false;
    double minRateRatio = 0; // 0: none set

    // Below this share of the requested rate the report warns.
    double warningRatio() const { return minRateRatio > 0 ? minRateRatio : kRateShortfallRatio; }
};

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
