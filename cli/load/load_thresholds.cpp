/*
 * Turns threshold expressions into Threshold values and judges them against a load report.
 * ParseThreshold splits the text at its comparison, looks the left side up in a table or reads it
 * as a percentile, and lets the metric's kind decide how the right side is read. Limits are
 * converted while parsing, times to microseconds and percentages to fractions, so JudgeThresholds
 * compares them with the report's figures directly. ThresholdValueText turns the same units back
 * into printed ones.
 */
#include "load/load_thresholds.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "options/duration_text.h"
#include "exchange/expectation_options.h"
#include "field_rules.h"
#include "load/threshold_texts.h"

namespace vaultcheck::cli {

namespace {

struct MetricName {
    Metric metric;
    std::string_view name;
    MetricKind kind;
};

// The rows come from the list that also makes the enum, so a metric added there is parsed here at
// once, but valueOf needs its own case for it. Percentile has no row, since its name carries a
// number.
constexpr std::array kMetrics{
#define VAULTCHECK_THRESHOLD_METRIC_ROW(metric, name, kind) MetricName{Metric::metric, name, MetricKind::kind},
    VAULTCHECK_THRESHOLD_METRICS(VAULTCHECK_THRESHOLD_METRIC_ROW)
#undef VAULTCHECK_THRESHOLD_METRIC_ROW
};

// Longer first, so "<=" is not read as "<" before "=5ms".
constexpr std::array<std::pair<std::string_view, Comparison>, 4> kComparisons{
    {{"<=", Comparison::AtMost}, {">=", Comparison::AtLeast}, {"<", Comparison::Below}, {">", Comparison::Above}}};

// Units of a latency limit below the millisecond, which the command line's
// durations leave out; the rest are theirs (duration_text.h).
constexpr std::array<std::string_view, 2> kMicroUnits{"us", "\u00b5s"};

// Strips spaces alone, not tabs, so "p99 < 5ms" gives "p99" and "5ms". Text of nothing but spaces
// becomes empty.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// ASCII letters only. The empty test comes first because back() on an empty view is undefined.
bool endsInLetter(std::string_view text)
{
    return !text.empty() && ((text.back() >= 'a' && text.back() <= 'z') || (text.back() >= 'A' && text.back() <= 'Z'));
}

// A bare number of 0 or more: digits with at most one point, as a duration
// without its unit reads.
std::optional<double> bareNumber(std::string_view text)
{
    // SecondsIn reads units too, so the letter test must come first, or "5ms" would pass as the
    // bare number 0.005.
    return endsInLetter(text) ? std::nullopt : SecondsIn(text);
}

// Microseconds of a time with a unit.
std::optional<double> latencyLimit(std::string_view text)
{
    // These units go first because they also end in "s". A match settles the matter even when the
    // number before it is bad: "250us" gives 250, "5mus" gives nothing.
    for (const std::string_view unit : kMicroUnits) {
        if (text.size() > unit.size() && text.ends_with(unit)) {
            const auto us = bareNumber(text.substr(0, text.size() - unit.size()));
            return us;
        }
    }
    if (!endsInLetter(text)) {
        return std::nullopt; // a bare number: milliseconds to some, seconds to the command line
    }
    const auto seconds = SecondsIn(text);
    // "5ms" is 0.005 seconds and becomes 5000.
    return seconds ? std::optional<double>(*seconds * 1e6) : std::nullopt;
}

// pN or p(N): the quantile, or nothing when name is no percentile; out of
// range when N is not between 0 and 100.
std::optional<double> percentileOf(std::string_view name, bool& outOfRange)
{
    // A lone "p" is refused here, which also keeps front() and back() below off an empty view.
    if (name.size() < 2 || name.front() != 'p') {
        return std::nullopt;
    }
    name.remove_prefix(1);
    // One character cannot be both brackets, so the length is at least 2 here and the subtraction
    // cannot wrap.
    if (name.front() == '(' && name.back() == ')') {
        name = name.substr(1, name.size() - 2);
    }
    const auto n = bareNumber(name);
    if (!n) {
        return std::nullopt;
    }
    // The number is returned even when out of range, so the caller must look at the flag before
    // using it: "p99.9" gives 0.999, "p100" gives 1 with the flag set. This lets "p100" be refused
    // for its range and not as an unknown metric.
    outOfRange = *n <= 0 || *n >= 100;
    return *n / 100;
}

bool holds(double value, Comparison comparison, double limit)
{
    switch (comparison) {
    case Comparison::Below:
        return value < limit;
    case Comparison::AtMost:
        return value <= limit;
    case Comparison::Above:
        return value > limit;
    case Comparison::AtLeast:
        return value >= limit;
    }
    return false;
}

// 1 of 1000 gives 0.001. A share of nothing has no value, which avoids 0/0 and makes its threshold
// missed.
std::optional<double> shareOf(std::uint64_t part, std::uint64_t whole)
{
    return whole == 0 ? std::nullopt : std::optional<double>(static_cast<double>(part) / static_cast<double>(whole));
}

std::optional<double> valueOf(const LoadReport& r, const Threshold& t)
{
    const LatencyHistogram& l = r.latency;
    // The argument is worked out before the count is tested, so the histogram is asked even when
    // empty and its answer is then dropped.
    const auto latency = [&](double us) { return l.count() == 0 ? std::nullopt : std::optional<double>(us); };
    switch (t.metric) {
    case Metric::Percentile:
        return latency(l.percentile(t.quantile));
    case Metric::Min:
        return latency(l.min());
    case Metric::Avg:
        return latency(l.mean());
    case Metric::Med:
        return latency(l.percentile(0.50));
    case Metric::Max:
        return latency(l.max());
    case Metric::Rate:
        return r.rate;
    case Metric::Failures:
        // A count has a value even when nothing was exchanged, so "failures<=0" is met by an empty
        // run, while the share form has no value and is missed.
        return t.share ? shareOf(r.failures(), r.exchanges) : static_cast<double>(r.failures());
    case Metric::Unexpected:
        return t.share ? shareOf(r.unexpected, r.count(Outcome::Reply)) : static_cast<double>(r.unexpected);
    }
    return std::nullopt;
}

} // namespace

MetricKind Threshold::kind() const
{
    for (const MetricName& row : kMetrics) {
        if (row.metric == metric) {
            return row.kind;
        }
    }
    return MetricKind::Latency; // a percentile
}

std::variant<Threshold, std::string> ParseThreshold(std::string_view expression)
{
    namespace t = thresholds;
    const std::string given(expression);
    // The first "<" or ">" splits the expression, so "p99=5ms" has no comparison. What follows
    // starts with one of the two, so the loop below finds a row in each case.
    const std::size_t at = expression.find_first_of("<>");
    if (at == std::string_view::npos) {
        return vaultcheck::SayFilled(t::kNoComparison, {given});
    }
    Threshold threshold;
    threshold.expression = given;
    std::string_view rest = expression.substr(at);
    for (const auto& [text, comparison] : kComparisons) {
        if (rest.starts_with(text)) {
            threshold.comparison = comparison;
            rest.remove_prefix(text.size());
            break;
        }
    }
    const std::string_view name = trimmed(expression.substr(0, at));
    const std::string_view limit = trimmed(rest);
    const auto row = std::find_if(kMetrics.begin(), kMetrics.end(), [&](const MetricName& m) { return m.name == name; });
    bool outOfRange = false;
    // Names in the table win; only the others are tried as percentiles. The metric has to be set
    // before kind() is asked below, since kind() reads it.
    if (row != kMetrics.end()) {
        threshold.metric = row->metric;
    } else if (const auto quantile = percentileOf(name, outOfRange)) {
        if (outOfRange) {
            return vaultcheck::SayFilled(t::kPercentileRange, {given});
        }
        threshold.metric = Metric::Percentile;
        threshold.quantile = *quantile;
    } else {
        return vaultcheck::SayFilled(t::kUnknownMetric, {given, std::string(name)});
    }
    threshold.metricName = name;
    switch (threshold.kind()) {
    case MetricKind::Latency: {
        const auto us = latencyLimit(limit);
        if (!us) {
            return vaultcheck::SayFilled(t::kLatencyLimit, {given});
        }
        threshold.limit = *us;
        break;
    }
    case MetricKind::PerSecond: {
        const auto rate = bareNumber(limit);
        if (!rate) {
            return vaultcheck::SayFilled(t::kRateLimit, {given});
        }
        threshold.limit = *rate;
        break;
    }
    case MetricKind::CountOrShare: {
        const auto counted = UnexpectedLimitOf(std::string(limit));
        // Signs and exponents are refused whatever UnexpectedLimitOf makes of them, so "+5" and
        // "1e3" are no limits here.
        if (!counted || limit.find_first_of("+-eE") != std::string_view::npos) {
            return vaultcheck::SayFilled(t::kCountLimit, {given, std::string(name)});
        }
        // "0.1%" becomes a share with limit 0.001; "10" stays a count with limit 10.
        threshold.share = counted->percent.has_value();
        threshold.limit = counted->percent ? *counted->percent / 100 : static_cast<double>(counted->count);
        break;
    }
    }
    return threshold;
}

std::vector<ThresholdVerdict> JudgeThresholds(const LoadReport& report, const std::vector<Threshold>& thresholds)
{
    std::vector<ThresholdVerdict> verdicts;
    for (const Threshold& threshold : thresholds) {
        ThresholdVerdict verdict{threshold, valueOf(report, threshold), false};
        // A missing value is tested before it is read, and leaves the threshold missed whichever
        // way it compares.
        verdict.met = verdict.value && holds(*verdict.value, threshold.comparison, threshold.limit);
        verdicts.push_back(std::move(verdict));
    }
    return verdicts;
}

// The value must be in the limit's own terms: a latency of 6200 is passed on as 0.0062 seconds,
// and a share of 0.001 prints as "0.1%".
std::string ThresholdValueText(const Threshold& threshold, double value)
{
    char text[48];
    switch (threshold.kind()) {
    case MetricKind::Latency:
        return DurationText(value / 1e6);
    case MetricKind::PerSecond:
        std::snprintf(text, sizeof text, "%.1f/s", value);
        return text;
    case MetricKind::CountOrShare:
        if (threshold.share) {
            std::snprintf(text, sizeof text, "%.3g%%", value * 100);
        } else {
            std::snprintf(text, sizeof text, "%.0f", value);
        }
        return text;
    }
    return {};
}

std::string_view ComparisonText(Comparison comparison)
{
    for (const auto& [text, each] : kComparisons) {
        if (each == comparison) {
            return text;
        }
    }
    return {};
}

} // namespace vaultcheck::cli
