// What a load run must meet to pass: a metric, a comparison
// and a limit, "p99<5ms", "rate>=2000", "failures<0.1%". One table names
// the metrics; percentiles are pN or p(N) for any N between 0 and 100.
#ifndef VAULTCHECK_CLI_LOAD_THRESHOLDS_H
#define VAULTCHECK_CLI_LOAD_THRESHOLDS_H

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "load_run.h"

namespace vaultcheck::cli {

// How a metric's limit is given and its value measured.
enum class MetricKind {
    Latency,      // a time with a unit; microseconds within
    PerSecond,    // a bare number
    CountOrShare, // a count, or a share in percent
};

// X(metric, name, kind): what each measures is in JudgeThresholds.
#define VAULTCHECK_THRESHOLD_METRICS(X)                                                                                \
    X(Min, "min", Latency)                                                                                             \
    X(Avg, "avg", Latency)                                                                                             \
    X(Med, "med", Latency)                                                                                             \
    X(Max, "max", Latency)                                                                                             \
    X(Rate, "rate", PerSecond)                                                                                         \
    X(Failures, "failures", CountOrShare)                                                                              \
    X(Unexpected, "unexpected", CountOrShare)

enum class Metric {
    Percentile,
#define VAULTCHECK_THRESHOLD_METRIC_ENUM(metric, name, kind) metric,
    VAULTCHECK_THRESHOLD_METRICS(VAULTCHECK_THRESHOLD_METRIC_ENUM)
#undef VAULTCHECK_THRESHOLD_METRIC_ENUM
};

enum class Comparison { Below, AtMost, Above, AtLeast };

struct Threshold {
    std::string expression; // as given
    Metric metric = Metric::Max;
    std::string metricName; // as the report names it: p99, max...
    double quantile = 0;    // Percentile: above 0, below 1
    Comparison comparison = Comparison::Below;
    // Latency in microseconds, replies per second, a count, or with share a
    // fraction (0.001 for 0.1%): of the exchanges for failures, of the
    // complete replies for unexpected.
    double limit = 0;
    bool share = false;

    MetricKind kind() const;
};

struct ThresholdVerdict {
    Threshold threshold;
    // In the limit's terms; none when there was nothing to measure (a
    // latency without a reply, a share of none).
    std::optional<double> value;
    bool met = false;
};

// The threshold, or why expression is none, in the process's language.
std::variant<Threshold, std::string> ParseThreshold(std::string_view expression);

// Each threshold judged by the report; one with nothing to measure is missed.
std::vector<ThresholdVerdict> JudgeThresholds(const LoadReport& report, const std::vector<Threshold>& thresholds);

// A value or limit as the report prints it: "6.20 ms", "2013.4/s", "3", "0.1%".
std::string ThresholdValueText(const Threshold& threshold, double value);
// "<", "<=", ">", ">=".
std::string_view ComparisonText(Comparison comparison);

} // namespace vaultcheck::cli

#endif
