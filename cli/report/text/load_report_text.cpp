#include "report/text/load_report_text.h"

#include <algorithm>
#include <cstdio>

#include "cause_messages.h"
#include "cli_texts.h"
#include "options/duration_text.h"
#include "field_rules.h"
#include "console/terminal_text.h"
#include "load/threshold_texts.h"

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
        add(vaultcheck::FillPlaceholders(Say(t::kReportAbandoned), {std::to_string(r.abandoned)}));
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
    using vaultcheck::FillPlaceholders;
    const auto met = std::count_if(verdicts.begin(), verdicts.end(), [](const auto& v) { return v.met; });
    std::string text =
        FillPlaceholders(Say(t::kReportHeading), {std::to_string(met), std::to_string(verdicts.size())}) + "\n";
    for (const cli::ThresholdVerdict& v : verdicts) {
        const cli::Threshold& th = v.threshold;
        const std::string value = th.metricName + " " +
            (v.value ? cli::ThresholdValueText(th, *v.value) : std::string(Say(t::kNothingMeasured)));
        const std::string limit =
            std::string(cli::ComparisonText(th.comparison)) + " " + cli::ThresholdValueText(th, th.limit);
        text += (v.met ? FillPlaceholders(Say(t::kReportMet), {th.expression, value})
                       : FillPlaceholders(Say(t::kReportMissed), {th.expression, value, limit})) +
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
    using vaultcheck::FillPlaceholders;
    const auto n = [](auto value) { return std::to_string(value); };
    std::string text = FillPlaceholders(Say(t::kReportExchanges), {n(r.exchanges), threeDecimals(r.seconds), n(r.workers)}) +
        (r.connection == Connection::New ? std::string(Say(t::kReportPerExchange))
                                         : FillPlaceholders(Say(t::kReportKeptOpen), {n(r.connectionsOpened)})) +
        (r.tls ? std::string(Say(t::kReportOverTls)) : "") + "\n" +
        FillPlaceholders(Say(t::kReportReplies), {n(r.count(Outcome::Reply))}) +
        (r.strayReplies > 0 ? FillPlaceholders(Say(t::kReportStrays), {n(r.strayReplies)}) : "") + "\n" +
        std::string(Say(t::kReportFailures)) + " " + failuresText(r) + "\n" + failureMessagesText(r);
    text += FillPlaceholders(Say(t::kReportConnections), {n(r.connectionsOpened), n(r.connectFailures)}) +
        (r.tls ? FillPlaceholders(Say(t::kReportHandshakes), {n(r.handshakes)}) : "") + "\n";
    if (r.expectations) {
        text += FillPlaceholders(Say(t::kReportRateGood), {threeDecimals(r.rate), threeDecimals(r.goodRate),
                                                 n(r.unexpected)}) + "\n";
    } else {
        text += FillPlaceholders(Say(t::kReportRate), {threeDecimals(r.rate)}) + "\n";
    }
    const std::string none(Say(t::kReportNone));
    const std::string min(Say(t::kReportMin));
    const std::string max(Say(t::kReportMax));
    if (r.requestedRate > 0) {
        text += FillPlaceholders(Say(t::kReportRequested),
                       {threeDecimals(r.requestedRate), threeDecimals(r.achievedRate), n(r.slotsNotSent)}) +
            "\n";
        const LatencyHistogram& lag = r.scheduleLag;
        text += std::string(Say(t::kReportLag)) +
            (lag.count() == 0 ? none
                              : "p50 " + shownUs(lag.percentile(0.50)) + "  p99 " + shownUs(lag.percentile(0.99)) +
                     "  " + max + " " + shownUs(lag.max())) +
            "\n";
    } else {
        text += FillPlaceholders(Say(t::kReportAchieved), {threeDecimals(r.achievedRate)}) + "\n";
    }
    if (r.connection == Connection::New) {
        text += FillPlaceholders(Say(t::kReportConnectRate),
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
        text += FillPlaceholders(Say(t::kReportRateWarning), {percent(minRateRatio)}) + "\n";
    }
    if (r.stopped) {
        text += std::string(Say(t::kReportInterrupted)) + "\n";
    }
    if (r.exchanges == 0) {
        text += std::string(Say(t::kReportNothing)) + "\n";
    }
    return text;
}

} // namespace vaultcheck
