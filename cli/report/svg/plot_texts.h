// The words drawn in a load run's SVG plot, in both languages.
#ifndef VAULTCHECK_CLI_PLOT_TEXTS_H
#define VAULTCHECK_CLI_PLOT_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::cli::plot {

// The title line, in parts: which of them a run has depends on its setup.
inline constexpr Bilingual kTarget{"%1 发往 %2", "%1 to %2"};
// Brings its own space or brackets, because the title appends it straight to the target.
inline constexpr Bilingual kOverTls{"（TLS）", " over TLS"};
// The full-width comma needs no space after it, the Latin one does.
inline constexpr Bilingual kSeparator{"，", ", "};
inline constexpr Bilingual kWorkers{"%1 个并发", "%1 workers"};
inline constexpr Bilingual kPerExchange{"每次交换一个连接", "a connection per exchange"};
// The alternative to kPerExchange; %1 is the pipeline depth from the run's options.
inline constexpr Bilingual kKeptOpen{"保持打开，每个连接在途 %1 个", "kept open, pipeline %1"};
// The rate is formatted with %g, so 1000 reads "1000" but 1000000 reads "1e+06".
inline constexpr Bilingual kOpenLoop{"每秒 %1 个请求", "%1 requests/s"};
inline constexpr Bilingual kClosedLoop{"闭环", "closed loop"};
inline constexpr Bilingual kFrom{"开始于 %1", "from %1"};
// Drawn at the right end of the title's line, in the comparison's plot too.
inline constexpr Bilingual kInterrupted{"已中断", "interrupted"};

// The panels.
inline constexpr Bilingual kRepliesPerSecond{"每秒应答数", "replies per second"};
// The numbers, not their order in the words, tell the values apart: the count is %1 and the
// second, counted from 0, is %2, though the Chinese names the second first.
inline constexpr Bilingual kFailedInSecond{"第 %2 秒发出的请求失败 %1 个", "%1 sent in second %2 failed"};
inline constexpr Bilingual kRequestedRate{"要求 %1/s", "requested %1/s"};
inline constexpr Bilingual kSeconds{"秒", "seconds"};
// Names the colour, so it has to change along with the .failed rule in the load plot's style
// sheet.
inline constexpr Bilingual kFailedOrAbandoned{"%1 个失败或放弃（红色）", "%1 failed or abandoned (red)"};
// Stands in for a whole panel, in both plots.
inline constexpr Bilingual kNoLatency{"没有应答：没有延迟可画", "no replies: no latency to draw"};
inline constexpr Bilingual kLatencyTitle{"按百分位的延迟（ms），%1 个应答", "latency (ms) by percentile, %1 replies"};
inline constexpr Bilingual kPercentile{"百分位", "percentile"};
// No unit here: DurationText supplies the value's words.
inline constexpr Bilingual kMaxLatency{"最大 %1", "max %1"};
inline constexpr Bilingual kPerSecondTitle{"每秒发出的请求的 p50 和 p99 延迟（ms）",
                                           "p50 and p99 latency (ms) of the requests sent in each second"};

// The legend, one entry for each kind of mark the picture has.
inline constexpr Bilingual kLegendReplies{"每秒应答", "replies per second"};
inline constexpr Bilingual kLegendRequested{"要求的速率", "requested rate"};
inline constexpr Bilingual kLegendFailed{"失败或放弃（按请求发出的秒）", "failed or abandoned (by the second sent)"};
// The comparison's legend puts "A " or "B " before this text.
inline constexpr Bilingual kLegendLatency{"按百分位的延迟", "latency by percentile"};
inline constexpr Bilingual kLegendMax{"最大延迟", "maximum latency"};
inline constexpr Bilingual kLegendP50{"每秒 p50", "p50 per second"};
inline constexpr Bilingual kLegendP99{"每秒 p99", "p99 per second"};

// Has to be kept in step by hand: the array's size is deduced, so a text left out of it still
// compiles.
inline constexpr std::array kAll{kTarget,         kOverTls,          kSeparator,      kWorkers,
                                 kPerExchange,    kKeptOpen,         kOpenLoop,       kClosedLoop,
                                 kFrom,           kInterrupted,      kRepliesPerSecond, kFailedInSecond,
                                 kRequestedRate,  kSeconds,          kFailedOrAbandoned, kNoLatency,
                                 kLatencyTitle,   kPercentile,       kMaxLatency,     kPerSecondTitle,
                                 kLegendReplies,  kLegendRequested,  kLegendFailed,   kLegendLatency,
                                 kLegendMax,      kLegendP50,        kLegendP99};

} // namespace vaultcheck::cli::plot

#endif
