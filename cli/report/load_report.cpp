#include "report/load_report.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cause_messages.h"
#include "cli_texts.h"
#include "load/connection_names.h"
#include "options/duration_text.h"
#include "field_rules.h"
#include "console/terminal_text.h"
#include "load/threshold_texts.h"
#include "report/utc_time.h"

namespace vaultcheck {

namespace {

std::string threeDecimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// A machine name as the text reads it: "timed out" for timed_out.
std::string spoken(std::string_view name)
{
    std::string words(name);
    std::replace(words.begin(), words.end(), '_', ' ');
    return words;
}

// Microseconds in the unit that reads best.
std::string shownUs(double us)
{
    return cli::DurationText(us / 1e6);
}

// The outcomes other than a reply that the run had, each with its causes,
// then the abandoned: "connect failed 100 (refused 100)".
std::string failuresText(const LoadReport& r)
{
    namespace t = cli::texts;
    std::string text;
    const auto add = [&](const std::string& item) { text += (text.empty() ? "" : ", ") + item; };
    for (const OutcomeInfo& info : kOutcomes) {
        if (info.outcome == Outcome::Reply || r.count(info.outcome) == 0) {
            continue;
        }
        std::string item = spoken(info.name) + " " + std::to_string(r.count(info.outcome));
        std::string causes;
        for (const auto& [cause, count] : r.causesOf(info.outcome)) {
            causes += (causes.empty() ? "" : ", ") + spoken(cause) + " " + std::to_string(count);
        }
        add(causes.empty() ? item : item + " (" + causes + ")");
    }
    if (r.abandoned > 0) {
        add(fieldrules::format(Say(t::kReportAbandoned), {std::to_string(r.abandoned)}));
    }
    return text.empty() ? std::string(Say(t::kReportNoFailures)) : text;
}

// Each outcome's causes in the single exchange's words, a line each with
// its count: "  cannot connect to the HSM at 127.0.0.1:1: connection refused (100)".
std::string failureMessagesText(const LoadReport& r)
{
    std::string text;
    for (const OutcomeInfo& info : kOutcomes) {
        for (const auto& [cause, count] : r.causesOf(info.outcome)) {
            const std::string message =
                LoadFailureMessage(info.outcome, cause, r.target, r.limits, r.tls, ProcessLanguage());
            if (!message.empty()) {
                text += "  " + message + " (" + std::to_string(count) + ")\n";
            }
        }
    }
    return text;
}

// A heading, then each threshold: met with its value, or missed with its
// value and limit.
std::string thresholdsText(const std::vector<cli::ThresholdVerdict>& verdicts)
{
    namespace t = cli::thresholds;
    using fieldrules::format;
    const auto met = std::count_if(verdicts.begin(), verdicts.end(), [](const auto& v) { return v.met; });
    std::string text =
        format(Say(t::kReportHeading), {std::to_string(met), std::to_string(verdicts.size())}) + "\n";
    for (const cli::ThresholdVerdict& v : verdicts) {
        const cli::Threshold& th = v.threshold;
        const std::string value = th.metricName + " " +
            (v.value ? cli::ThresholdValueText(th, *v.value) : std::string(Say(t::kNothingMeasured)));
        const std::string limit =
            std::string(cli::ComparisonText(th.comparison)) + " " + cli::ThresholdValueText(th, th.limit);
        text += (v.met ? format(Say(t::kReportMet), {th.expression, value})
                       : format(Say(t::kReportMissed), {th.expression, value, limit})) +
            "\n";
    }
    return text;
}

// 0.99 as "99%", 0.875 as "87.5%".
std::string percent(double ratio)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g%%", ratio * 100);
    return text;
}

} // namespace

std::string FormatLoadReport(const LoadReport& r, double minRateRatio,
                             const std::vector<cli::ThresholdVerdict>& verdicts)
{
    namespace t = cli::texts;
    using fieldrules::format;
    const auto n = [](auto value) { return std::to_string(value); };
    std::string text = format(Say(t::kReportExchanges), {n(r.exchanges), threeDecimals(r.seconds), n(r.workers)}) +
        (r.connection == Connection::New ? std::string(Say(t::kReportPerExchange))
                                         : format(Say(t::kReportKeptOpen), {n(r.connectionsOpened)})) +
        (r.tls ? std::string(Say(t::kReportOverTls)) : "") + "\n" +
        format(Say(t::kReportReplies), {n(r.count(Outcome::Reply))}) +
        (r.strayReplies > 0 ? format(Say(t::kReportStrays), {n(r.strayReplies)}) : "") + "\n" +
        std::string(Say(t::kReportFailures)) + " " + failuresText(r) + "\n" + failureMessagesText(r);
    text += format(Say(t::kReportConnections), {n(r.connectionsOpened), n(r.connectFailures)}) +
        (r.tls ? format(Say(t::kReportHandshakes), {n(r.handshakes)}) : "") + "\n";
    if (r.expectations) {
        text += format(Say(t::kReportRateGood), {threeDecimals(r.rate), threeDecimals(r.goodRate),
                                                 n(r.unexpected)}) + "\n";
    } else {
        text += format(Say(t::kReportRate), {threeDecimals(r.rate)}) + "\n";
    }
    const std::string none(Say(t::kReportNone));
    const std::string min(Say(t::kReportMin));
    const std::string max(Say(t::kReportMax));
    if (r.requestedRate > 0) {
        text += format(Say(t::kReportRequested),
                       {threeDecimals(r.requestedRate), threeDecimals(r.achievedRate), n(r.slotsNotSent)}) +
            "\n";
        const LatencyHistogram& lag = r.scheduleLag;
        text += std::string(Say(t::kReportLag)) +
            (lag.count() == 0 ? none
                              : "p50 " + shownUs(lag.percentile(0.50)) + "  p99 " + shownUs(lag.percentile(0.99)) +
                     "  " + max + " " + shownUs(lag.max())) +
            "\n";
    } else {
        text += format(Say(t::kReportAchieved), {threeDecimals(r.achievedRate)}) + "\n";
    }
    if (r.connection == Connection::New) {
        text += format(Say(t::kReportConnectRate),
                       {threeDecimals(r.seconds > 0 ? static_cast<double>(r.connectionsOpened) / r.seconds : 0)}) +
            "\n";
    }
    const LatencyHistogram& l = r.latency;
    // No reply, no latency: a figure of 0 would read as a fast HSM.
    text += std::string(Say(t::kReportLatency)) +
        (l.count() == 0
             ? none
             : min + " " + threeDecimals(l.min() / 1000) + "  p50 " + threeDecimals(l.percentile(0.50) / 1000) +
                 "  p90 " + threeDecimals(l.percentile(0.90) / 1000) + "  p99 " +
                 threeDecimals(l.percentile(0.99) / 1000) + "  p99.9 " + threeDecimals(l.percentile(0.999) / 1000) +
                 "  " + max + " " + threeDecimals(l.max() / 1000)) +
        "\n";
    if (!r.errorCodes.empty()) {
        // The codes are the HSM's bytes: escaped wherever the text goes, since
        // a report read at a terminal or by line must not carry a control
        // byte or line break of the peer's.
        text += Say(t::kReportErrorCodes);
        for (const auto& [code, count] : r.errorCodes) {
            text += " " + EscapeForTerminal(code, false) + " " + n(count);
        }
        text += "\n";
    }
    if (!verdicts.empty()) {
        text += thresholdsText(verdicts);
    }
    if (r.rateBelow(minRateRatio)) {
        text += format(Say(t::kReportRateWarning), {percent(minRateRatio)}) + "\n";
    }
    if (r.stopped) {
        text += std::string(Say(t::kReportInterrupted)) + "\n";
    }
    if (r.exchanges == 0) {
        text += std::string(Say(t::kReportNothing)) + "\n";
    }
    return text;
}

void to_json(nlohmann::json& out, Connection connection)
{
    out = std::string(cli::NameOf(connection));
}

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
    out = second.replies == 0
        ? nlohmann::json()
        : nlohmann::json{{"replies", second.replies}, {"p50", second.p50}, {"p99", second.p99}, {"max", second.max}};
}

namespace {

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
    for (const OutcomeInfo& info : kOutcomes) {
        outcomes[std::string(info.name)] = r.count(info.outcome);
        if (!r.causesOf(info.outcome).empty()) {
            causes[std::string(info.name)] = r.causesOf(info.outcome);
        }
        for (const auto& [cause, count] : r.causesOf(info.outcome)) {
            const std::string message =
                LoadFailureMessage(info.outcome, cause, r.target, r.limits, r.tls, ProcessLanguage());
            if (!message.empty()) {
                messages[std::string(info.name)][cause] = message;
            }
        }
    }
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
    const auto orNull = [](auto value) { return value > 0 ? nlohmann::json(value) : nlohmann::json(); };
    const auto typeName = std::find_if(kCommandTypeNames.begin(), kCommandTypeNames.end(),
                                       [&](const CommandTypeName& entry) { return entry.type == s.type; });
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
    nlohmann::json config = setup;
    config["request_bytes"] = report.requestBytes;
    nlohmann::json out = report;
    out["schema"] = kLoadReportSchema;
    out["started_at"] = cli::Rfc3339Utc(report.startedAt);
    out["config"] = config;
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
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace vaultcheck
