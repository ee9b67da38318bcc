// vaultcheck-cli compare's help, messages and the words of its table,
// reports and plot, in both languages.
#ifndef VAULTCHECK_CLI_COMPARE_TEXTS_H
#define VAULTCHECK_CLI_COMPARE_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::cli::compare {

// In each pair the Chinese text comes first and the English second. The line breaks are set by
// hand inside the strings. The option names and the statuses 0, 8, 1 and 3 are typed out here, so
// a change to either has to be made in both languages.
inline constexpr Bilingual kIntro{
    "vaultcheck-cli compare：把一个测试集的每个步骤依次发给两台加密机 A 和 B（同样的顺序，\n"
    "各自从自己的应答中捕获变量），比较两边的结论、应答（按命令文件逐字段）和延迟。B 对每个\n"
    "步骤的应答都和 A 一样（volatile 字段除外）且没有超过 --max-slowdown 时退出状态为 0，否则为 8；\n"
    "测试集或选项无法使用时为 1，有一边连不上时为 3（说明是哪一边）。\n\n"
    "A 的目标来自测试集和下面不带 --against 的选项；B 的目标来自测试集（或 --against-target\n"
    "文件）和 --against 选项。",
    "vaultcheck-cli compare: send every step of a suite to two HSMs, A and B, in turn (the\n"
    "same order, each side capturing from its own replies), and compare each side's verdict,\n"
    "the replies (field by field by the commands file) and the latency. Exit status 0 when B\n"
    "answers every step as A does (volatile fields aside) and no --max-slowdown is exceeded,\n"
    "8 otherwise, 1 for a suite or options that cannot be used, 3 when a side cannot be\n"
    "reached (it says which).\n\n"
    "A's target is the suite's with the options below that do not start with --against; B's\n"
    "is the suite's (or the --against-target file's) with the --against options."};
inline constexpr Bilingual kAgainst{"B 的地址，写法和 --address 一样", "B's address, written as --address is"};
// %1 takes a whole help text, already in the language in use, so B's options can reuse the words
// of A's.
inline constexpr Bilingual kForB{"B 的：%1", "For B: %1"};
inline constexpr Bilingual kAgainstTarget{
    "B 的目标取自这个文件的 target: 映射（和测试集的写法一样），而不是测试集的",
    "Take B's target from this file's target: map (written as a suite's) in place of the suite's"};
inline constexpr Bilingual kAgainstTls{"和 B 之间用 TLS，保留 B 目标的 TLS 设置",
                                       "Speak TLS to B, keeping the TLS settings of B's target"};
inline constexpr Bilingual kHeaderTextA{"RACAL：报文头的字节，代替目标的 header_text",
                                        "RACAL: the header's bytes, in place of the target's header_text"};
// The range is only told here; IntegerIn(1, 100000) in ParseCompareOptions holds to it. Change the
// two together.
inline constexpr Bilingual kRepeat{"每个步骤给每一边发送 N 次，比较 p50 和 p99（1 到 100000）",
                                   "Send each step N times to each side and compare p50 and p99 (1 to 100000)"};
// "Exceeds" is strict, as in TooSlow: with R 1.5 and A's p99 at 10 ms, 15 ms for B passes and 16
// ms does not.
inline constexpr Bilingual kMaxSlowdown{
    "B 的 p99 与 A 的 p99 之比（按步骤，也按全部）超过 R 时退出 8",
    "Exit 8 when B's p99 over A's exceeds R, for a step or for all steps together"};
inline constexpr Bilingual kFormat{"输出：text（每个步骤一行和一行小结），或 json（一个对象）",
                                   "Output: text (a line per step and a summary), or json (one object)"};
inline constexpr Bilingual kReport{"写出比较的报告：junit FILE（JUnit XML，每个步骤一个 testcase，B 和 A 不同时失败）",
                                   "Write a report: junit FILE (JUnit XML, a testcase per step, failing where B "
                                   "differs from A)"};
inline constexpr Bilingual kPlot{"把两边按百分位的延迟曲线和每个步骤的 p50 画到这个 SVG 文件",
                                 "Draw both sides' latency by percentile and each step's p50 to this SVG file"};
inline constexpr Bilingual kRecorded{
    "SUITE 是 run --record 写的记录：A 的应答取自其中的 recorded.reply_hex，不发送给 A",
    "SUITE is a recording written by run --record: A's replies are its recorded.reply_hex, and\n"
    "nothing is sent to A"};
inline constexpr Bilingual kCommands{"比较字段和解读错误码用的命令文件（默认：安装的那个）",
                                     "Commands file for the field comparison and error meanings (default: the one "
                                     "installed)"};
// %1 is the value as typed. Text that is no number gets this message as well as zero and negative
// ratios.
inline constexpr Bilingual kNotRatio{"要大于 0：%1", "above 0: %1"};

// Messages.
inline constexpr Bilingual kNoAddressB{"B 没有地址：给出 --against ADDRESS，或在 --against-target 中写 target.address",
                                       "B has no address: give --against ADDRESS, or target.address in --against-target"};
inline constexpr Bilingual kNotRecorded{"%1：步骤 %2 没有可用的 recorded.reply_hex，--recorded 无法作为 A",
                                        "%1: step %2 holds no usable recorded.reply_hex to stand as A with --recorded"};
inline constexpr Bilingual kUnreachable{"%1（%2）连不上：%3", "%1 (%2) cannot be reached: %3"};
// A phrase and not a sentence, since it names side A where host:port would otherwise stand.
inline constexpr Bilingual kRecording{"记录", "the recording"};

// The table and the summary.
inline constexpr Bilingual kHeadings{"步骤|A|B|应答|A p50|B p50|B/A", "step|A|B|replies|A p50|B p50|B/A"};
inline constexpr Bilingual kSame{"相同", "same"};
inline constexpr Bilingual kDifferent{"不同", "different"};
// The leading spaces belong to the text in both languages, so a translation has to keep them.
inline constexpr Bilingual kDiffersAt{"  第 %1 个字节起不同", "  differ from byte %1"};
// Filled with kResponseCode, 00 and 01 it reads "response code: A 00, B 01" behind four spaces.
// The labels below are in lower case to fit there.
inline constexpr Bilingual kFieldDiffers{"    %1：A %2，B %3", "    %1: A %2, B %3"};
inline constexpr Bilingual kResponseCode{"响应码", "response code"};
inline constexpr Bilingual kErrorCode{"错误码", "error code"};
// The parentheses keep it from being read as a value that a side sent.
inline constexpr Bilingual kAbsent{"（无）", "(none)"};
inline constexpr Bilingual kNoReply{"没有应答：%1", "no reply: %1"};
inline constexpr Bilingual kTolerated{"  不计较的字段：%1", "  taken as the same: %1"};
// %1 is the ratio measured and %2 the bound, for example 1.6 times A's, past 1.5.
inline constexpr Bilingual kSlower{"  B 的 p99 是 A 的 %1 倍，超过 --max-slowdown %2",
                                   "  B's p99 is %1 times A's, past --max-slowdown %2"};
// The text gives no unit for %4 and %5, so the caller's words must bring it. %6 has to be filled
// even when Slowdown returns nothing, for instance when one side has no latency. Filled, it could
// read "10 steps: 8 the same, 2 different; p99 A 4 ms, B 6 ms (B/A 1.5)".
inline constexpr Bilingual kSummary{"%1 个步骤：%2 个相同，%3 个不同；p99 A %4，B %5（B/A %6）",
                                    "%1 steps: %2 the same, %3 different; p99 A %4, B %5 (B/A %6)"};
// Begins with a semicolon because it carries on the line of kSummary. All steps together can be
// past the bound while no single step is, so this needs words apart from kSlower.
inline constexpr Bilingual kSummarySlower{"；全部的 B/A 超过 --max-slowdown %1", "; B/A in all past --max-slowdown %1"};
inline constexpr Bilingual kInterrupted{"已中断：之后的步骤没有比较", "interrupted: the steps after were not compared"};
inline constexpr Bilingual kNotCompared{"未比较", "not compared"};
inline constexpr Bilingual kJunitDiffers{"B 的应答和 A 不同", "B's reply differs from A's"};
// Slowness has its own words because B can give the same replies as A and still be past the bound.
inline constexpr Bilingual kJunitSlower{"B 比 A 慢", "B is slower than A"};

// The plot.
inline constexpr Bilingual kPlotTitle{"A：%1    B：%2", "A: %1    B: %2"};
// The unit is fixed in the text here, so the values drawn must be in milliseconds. Each side has
// its own count, as the two can differ.
inline constexpr Bilingual kPlotLatency{"按百分位的延迟（ms），A %1 个、B %2 个应答",
                                        "latency (ms) by percentile, A %1 and B %2 replies"};
inline constexpr Bilingual kPlotSteps{"每个步骤的 p50 延迟（ms）", "p50 latency (ms) of each step"};

// Holds each text above once. The array takes its size from the list, but nothing ties a new
// constant to it: one left out still compiles, and code that goes through kAll would miss it.
inline constexpr std::array kAll{
    kIntro,      kAgainst,   kForB,        kAgainstTarget, kAgainstTls, kHeaderTextA, kRepeat,      kMaxSlowdown,
    kFormat,     kReport,    kPlot,        kRecorded,      kCommands,   kNotRatio,    kNoAddressB,  kNotRecorded,
    kUnreachable, kRecording,     kHeadings,   kSame,        kDifferent,   kDiffersAt,
    kFieldDiffers, kResponseCode, kErrorCode, kAbsent,     kNoReply,    kTolerated,   kSlower,      kSummary,
    kSummarySlower, kInterrupted, kNotCompared, kJunitDiffers, kJunitSlower, kPlotTitle, kPlotLatency, kPlotSteps};

} // namespace vaultcheck::cli::compare

#endif
