/*
 * Serialises a load run's report through to_json overloads that nlohmann::json finds by argument
 * type, so assigning a report or a setup to a json value converts everything nested in it.
 * LoadReportJson joins the two, then adds what neither conversion covers: the schema, the start
 * time, the thresholds and, for one framing, the error codes. Figures that don't apply to a run
 * are null rather than zero.
 */
#include "report/json/load_report_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cause_messages.h"
#include "load/connection_names.h"
#include "console/terminal_text.h"
#include "report/utc_time.h"

namespace vaultcheck {

void to_json(nlohmann::json& out, Connection connection)
{
    out = std::string(cli::NameOf(connection));
}

// Percentiles are asked for as fractions, so p999 is 0.999. An empty histogram is not treated
// apart here: the report's conversion checks the count first and writes null itself.
void to_json(nlohmann::json& out, const LatencyHistogram& l)
{
    out = {{"min", l.min()},
           {"p50", l.percentile(0.50)},
           {"p90", l.percentile(0.90)},
           {"p99", l.percentile(0.99)},
           {"p999", l.percentile(0.999)},
           {"max", l.max()}};
}

void to_json(nlohmann::json& out, const SecondLatency& second)
{
    // A null still takes up an entry when these are listed, so the seconds after a silent one keep
    // their positions.
    out = second.replies == 0
        ? nlohmann::json()
        : nlohmann::json{{"replies", second.replies}, {"p50", second.p50}, {"p99", second.p99}, {"max", second.max}};
}

namespace {

// The unit tells a reader how to take both limit and value. Latency keeps the preset us, and a
// count or share is told apart by the threshold's own flag. A verdict without a value gives null
// there, with met still written.
nlohmann::json thresholdJson(const cli::ThresholdVerdict& v)
{
    const cli::Threshold& t = v.threshold;
    const char* unit = "us";
    switch (t.kind()) {
    case cli::MetricKind::Latency:
        break;
    case cli::MetricKind::PerSecond:
        unit = "per_second";
        break;
    case cli::MetricKind::CountOrShare:
        unit = t.share ? "share" : "count";
        break;
    }
    return {{"expression", t.expression},
           {"metric", t.metricName},
           {"comparison", std::string(cli::ComparisonText(t.comparison))},
           {"limit", t.limit},
           {"unit", unit},
           {"value", v.value ? nlohmann::json(*v.value) : nlohmann::json()},
           {"met", v.met}};
}

} // namespace

void to_json(nlohmann::json& out, const LoadReport& r)
{
    nlohmann::json outcomes = nlohmann::json::object();
    nlohmann::json causes = nlohmann::json::object();
    // Beside the counts, each cause in the single exchange's words.
    nlohmann::json messages = nlohmann::json::object();
    // Every outcome in kOutcomes gets a count, zeros included, so the keys of outcomes are the
    // same from run to run. The causes object holds only outcomes that have causes.
    for (const OutcomeInfo& info : kOutcomes) {
        outcomes[std::string(info.name)] = r.count(info.outcome);
        if (!r.causesOf(info.outcome).empty()) {
            causes[std::string(info.name)] = r.causesOf(info.outcome);
        }
        for (const auto& [cause, count] : r.causesOf(info.outcome)) {
            // The message is worded in the process's language, so a program reading the report
            // should match on the cause, which is the key, and not on the text.
            const std::string message =
                LoadFailureMessage(info.outcome, cause, r.target, r.limits, r.tls, ProcessLanguage());
            // A cause without a message is left out here but keeps its count under causes, so the
            // two objects need not have the same keys.
            if (!message.empty()) {
                messages[std::string(info.name)][cause] = message;
            }
        }
    }
    // A default-constructed json is null, and here it marks what was not asked for or measured.
    // Without expectations, good_rate and unexpected are null, since 0 would read as a result;
    // requested_rate is null when no rate was set. The schedule lag needs both a requested rate
    // and at least one sample.
    out = {
        {"exchanges", r.exchanges},
        {"seconds", r.seconds},
        {"rate", r.rate},
        {"good_rate", r.expectations ? nlohmann::json(r.goodRate) : nlohmann::json()},
        {"unexpected", r.expectations ? nlohmann::json(r.unexpected) : nlohmann::json()},
        {"workers", r.workers},
        {"connection", r.connection},
        {"connections_opened", r.connectionsOpened},
        {"tls", r.tls},
        {"outcomes", outcomes},
        {"causes", causes},
        {"failure_messages", messages},
        {"connect_failures", r.connectFailures},
        {"tls_handshakes", r.handshakes},
        {"latency_us", r.latency.count() > 0 ? nlohmann::json(r.latency) : nlohmann::json()},
        {"timeline", r.timeline},
        {"failure_timeline", r.failureTimeline},
        {"sent_failure_timeline", r.sentFailureTimeline},
        {"latency_timeline_us", r.latencyTimeline},
        {"abandoned", r.abandoned},
        {"stray_replies", r.strayReplies},
        {"requested_rate", r.requestedRate > 0 ? nlohmann::json(r.requestedRate) : nlohmann::json()},
        {"achieved_rate", r.achievedRate},
        {"slots_not_sent", r.slotsNotSent},
        {"interrupted", r.stopped},
        {"schedule_lag_us",
         r.requestedRate > 0 && r.scheduleLag.count() > 0 ? nlohmann::json{{"p50", r.scheduleLag.percentile(0.50)},
                                                                           {"p99", r.scheduleLag.percentile(0.99)},
                                                                           {"max", r.scheduleLag.max()}}
                                                          : nlohmann::json()},
    };
}

void to_json(nlohmann::json& out, const LoadSetup& s)
{
    // Options hold 0 when unset, and this turns 0 into null: a rate of 0 is written as null, one
    // of 250 as 250. Warmup doesn't go through it, so no warmup is written as 0.
    const auto orNull = [](auto value) { return value > 0 ? nlohmann::json(value) : nlohmann::json(); };
    // The entry found is read without a test for the end, so each CommandType must have its row in
    // kCommandTypeNames.
    const auto typeName = std::find_if(kCommandTypeNames.begin(), kCommandTypeNames.end(),
                                       [&](const CommandTypeName& entry) { return entry.type == s.type; });
    // The timeout is converted to seconds with a fraction, so a limit of 1500 ms is written as
    // 1.5.
    out = {
        {"address", s.address},
        {"port", s.port},
        {"type", std::string(typeName->lower)},
        {"header", s.headerLength},
        {"trailer", s.trailerLength},
        {"repeat", orNull(s.options.repeat)},
        {"duration", orNull(s.options.duration.count())},
        {"rate", orNull(s.options.rate)},
        {"warmup", s.options.warmup.count()},
        {"concurrency", s.options.concurrency},
        {"pipeline", s.options.pipeline},
        {"connection", s.options.connection},
        {"timeout", std::chrono::duration<double>(s.replyLimit).count()},
        {"min_rate_ratio", orNull(s.minRateRatio)},
        {"tls", s.tls},
    };
}

std::string LoadReportJson(const LoadReport& report, const LoadSetup& setup,
                           const std::vector<cli::ThresholdVerdict>& verdicts)
{
    // The setup converts through its own overload; request_bytes is added to it because that
    // figure is held by the report.
    nlohmann::json config = setup;
    config["request_bytes"] = report.requestBytes;
    // This must come before the other keys: the conversion assigns the whole object, and would
    // drop whatever had been added. Initialising with = also matters, as braces could wrap the
    // report in an array.
    nlohmann::json out = report;
    out["schema"] = kLoadReportSchema;
    out["started_at"] = cli::Rfc3339Utc(report.startedAt);
    out["config"] = config;
    // The report is judged against the setup's warning ratio, so this flag depends on both
    // arguments.
    out["rate_below_requested"] = report.rateBelow(setup.warningRatio());
    out["thresholds"] = nlohmann::json::array();
    for (const cli::ThresholdVerdict& verdict : verdicts) {
        out["thresholds"].push_back(thresholdJson(verdict));
    }
    if (setup.type == CommandType::Racal) {
        // Keys as the text report shows the codes: each a distinct UTF-8
        // text, where the HSM's bytes replaced by U+FFFD would make two
        // codes one key twice.
        nlohmann::json codes = nlohmann::json::object();
        for (const auto& [code, count] : report.errorCodes) {
            codes[EscapeForTerminal(code, true)] = count;
        }
        out["error_codes"] = std::move(codes);
    }
    // An indent of -1 puts the whole object on one line, which the newline ends. Invalid UTF-8
    // still left in other strings is replaced rather than making the dump throw.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace vaultcheck
