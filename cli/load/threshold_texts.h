// The words of --threshold: its help line, its refusals, and its lines in
// the load report, in both languages. %1, %2... are filled in order.
#ifndef VAULTCHECK_CLI_THRESHOLD_TEXTS_H
#define VAULTCHECK_CLI_THRESHOLD_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::cli::thresholds {

// Chinese comes first and English second, the order in the refusals and report lines too. The
// metrics are written out by hand, not taken from VAULTCHECK_THRESHOLD_METRICS.
inline constexpr Bilingual kHelp{
    "负载模式：运行必须达到的阈值，可重复：p99<5ms、p50<=1ms、max<100ms、avg、med、\n"
    "rate>=2000（每秒应答）、failures<0.1%、unexpected<=0（数目或比例）；未达到时退出 8，\n"
    "有 failures 阈值时由它决定失败是否可以接受",
    "Load mode: a threshold the run must meet, repeatable: p99<5ms, p50<=1ms, max<100ms, avg,\n"
    "med, rate>=2000 (replies per second), failures<0.1%, unexpected<=0 (a count or a share);\n"
    "exit 8 when one is missed. A failures threshold decides which failures are acceptable"};

// Refusals; %1 is the expression.
inline constexpr Bilingual kNoComparison{"%1：缺少比较符 <、<=、> 或 >=", "%1: no comparison: <, <=, > or >="};
// %2 is the trimmed text before the comparison. A metric added to the table has to be added to
// these words as well.
inline constexpr Bilingual kUnknownMetric{
    "%1：不认识的指标“%2”（p50、p99.9 这样的百分位，min、avg、med、max、rate、failures、unexpected）",
    "%1: unknown metric \"%2\" (a percentile as p50 or p99.9, min, avg, med, max, rate, failures, unexpected)"};
// Both ends are excluded: p0 and p100 get this.
inline constexpr Bilingual kPercentileRange{"%1：百分位要大于 0 且小于 100", "%1: a percentile is above 0 and below 100"};
// "p99<5" gets this, since a bare number does not say its unit.
inline constexpr Bilingual kLatencyLimit{"%1：延迟的界限是带单位 us、ms 或 s 的时长（如 5ms）",
                                         "%1: a latency limit is a time with a unit, us, ms or s (5ms)"};
// The number stands alone: "2000/s" is refused.
inline constexpr Bilingual kRateLimit{"%1：rate 的界限是每秒的应答数（如 2000）",
                                      "%1: a rate limit is a number of replies per second (2000)"};
// %2 is the metric's name, so failures and unexpected share these words.
inline constexpr Bilingual kCountLimit{"%1：%2 的界限是数目或比例（如 10 或 0.1%）",
                                       "%1: a limit on %2 is a count or a share (10 or 0.1%)"};
// ParseThreshold does not give this one, as it sees a single expression and not the other options.
inline constexpr Bilingual kNeedsExpectations{"%1：unexpected 需要 --expect-error 或 --expect-reply",
                                              "%1: unexpected needs --expect-error or --expect-reply"};

// The report: %1 met of %2; then a line each.
inline constexpr Bilingual kReportHeading{"阈值：%2 个中达到 %1 个", "thresholds: %1 of %2 met"};
// Placeholders are numbered so that each language can order them its own way, as the Chinese
// heading does with %2 before %1.
inline constexpr Bilingual kReportMet{"  %1：达到（%2）", "  %1: met (%2)"};
inline constexpr Bilingual kReportMissed{"  %1：未达到：%2，界限 %3", "  %1: missed: %2, limit %3"};
inline constexpr Bilingual kNothingMeasured{"没有可测的", "nothing measured"};

// The size follows from the entries, so a text left out still compiles and is simply absent for
// code that walks the list.
inline constexpr std::array kAll{kHelp,         kNoComparison,  kUnknownMetric, kPercentileRange,
                                 kLatencyLimit, kRateLimit,     kCountLimit,    kNeedsExpectations,
                                 kReportHeading, kReportMet,    kReportMissed,  kNothingMeasured};

} // namespace vaultcheck::cli::thresholds

#endif
