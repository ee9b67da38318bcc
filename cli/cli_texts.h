// Everything vaultcheck-cli says on its own account, beside the core's
// prompts and outcome messages: each a pair, Chinese and English, printed
// in the process's language (language.h). %1, %2... are filled in order.
#ifndef VAULTCHECK_CLI_TEXTS_H
#define VAULTCHECK_CLI_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::cli::texts {

// Checks before any exchange.
inline constexpr Bilingual kBadAddress{"“%1”不是点分十进制的IPv4地址。", "\"%1\" is not a dotted-decimal IPv4 address."};
inline constexpr Bilingual kInsecure{
    "警告：--insecure：不验证加密机的证书；传输路径上的任何人都能读取和篡改这些数据",
    "warning: --insecure: the HSM's certificate is not verified; anyone on the path can read and "
    "change this traffic"};
inline constexpr Bilingual kDecodeRacalOnly{"--decode 只能解读 RACAL 应答",
                                            "--decode reads RACAL replies only"};
inline constexpr Bilingual kNoTrx48Pipeline{
    "TRX48 应答不带长度，不能流水线发送（--pipeline 1）",
    "TRX48 replies carry no length, so they cannot be pipelined (--pipeline 1)"};
inline constexpr Bilingual kPipelineNeedsKeep{"--pipeline 需要 --connection keep",
                                              "--pipeline needs --connection keep"};
inline constexpr Bilingual kThreadsNeedsKeep{"--threads 需要 --connection keep",
                                             "--threads needs --connection keep"};
// %1 the most workers on threads.
inline constexpr Bilingual kNewConcurrencyLimit{
    "--connection new 每个并发占一个线程：--concurrency 最多 %1",
    "--connection new runs a thread per worker: --concurrency at most %1"};
// %1 the concurrency, %2 the descriptors it needs, %3 the soft limit, %4
// the hard one.
inline constexpr Bilingual kDescriptorLimit{
    "--concurrency %1 需要约 %2 个描述符，本进程最多可用 %3 个（ulimit -n，硬上限 %4）：超出的连接"
    "计为 no_local_socket",
    "--concurrency %1 needs about %2 descriptors, but this process may hold %3 (ulimit -n, hard "
    "limit %4): the connections beyond it count as no_local_socket"};
// %1 the option, %2 its file, %3 the system's reason.
inline constexpr Bilingual kCannotWriteFile{"%1 %2：无法写入（%3）",
                                            "%1 %2: cannot write it (%3)"};
inline constexpr Bilingual kOneFileTwice{"%1 和 %2 指向同一个文件 %3，只会留下后写的内容",
                                         "%1 and %2 name one file, %3, which would keep only "
                                         "the one written last"};
// %1 the option, %2 its file, %3 what the command reads it as (kInputSuite...).
inline constexpr Bilingual kOutputIsInput{"%1 %2 是本次运行要读取的%3，不能用结果覆盖它",
                                          "%1 %2 is the %3 this run reads: the results would "
                                          "replace it"};
inline constexpr Bilingual kInputSuite{"套件", "suite"};
inline constexpr Bilingual kInputCommands{"命令文件", "commands file"};
inline constexpr Bilingual kInputTls{"TLS 文件", "TLS file"};
inline constexpr Bilingual kStdinUnreadable{"无法读取标准输入：%1",
                                            "standard input cannot be read: %1"};
inline constexpr Bilingual kStdoutFailed{"应答无法写到标准输出：%1",
                                         "the reply could not be written to standard output: %1"};

// The load report's text; machine names (outcomes, p50...) stay as they are.
inline constexpr Bilingual kReportExchanges{"交换：%1次，用时%2秒，%3个并发，",
                                            "exchanges: %1 in %2 s over %3 workers, "};
inline constexpr Bilingual kReportPerExchange{"每次交换一个连接", "a connection per exchange"};
inline constexpr Bilingual kReportKeptOpen{"%1个保持打开的连接", "%1 kept-open connections"};
inline constexpr Bilingual kReportOverTls{"，经 TLS", " over TLS"};
inline constexpr Bilingual kReportReplies{"应答：%1", "replies: %1"};
inline constexpr Bilingual kReportStrays{"（不对应任何在途请求的多余应答：%1个）",
                                         " (stray replies, answering no request in flight: %1)"};
inline constexpr Bilingual kReportFailures{"失败：", "failures:"};
inline constexpr Bilingual kReportAbandoned{"放弃 %1", "abandoned %1"};
inline constexpr Bilingual kReportNoFailures{"无", "none"};
inline constexpr Bilingual kReportConnections{"连接：打开%1个，连接失败%2次", "connections: opened %1, connect failures %2"};
inline constexpr Bilingual kReportHandshakes{"，TLS 握手%1次", ", TLS handshakes %1"};
inline constexpr Bilingual kReportRate{"每秒应答：%1", "replies per second: %1"};
inline constexpr Bilingual kReportRateGood{"每秒应答：%1，合乎预期的%2；不合预期的应答%3个",
                                           "replies per second: %1, good (as expected) %2; unexpected replies %3"};
inline constexpr Bilingual kReportRequested{"每秒请求：要求%1，达到%2；未发送的时隙%3",
                                            "requests per second: requested %1, achieved %2; slots not sent %3"};
inline constexpr Bilingual kReportLag{"调度延迟：", "schedule lag: "};
inline constexpr Bilingual kReportAchieved{"每秒请求：达到%1", "requests per second: achieved %1"};
inline constexpr Bilingual kReportConnectRate{"每秒连接（握手）：%1", "connections (handshakes) per second: %1"};
inline constexpr Bilingual kReportLatency{"延迟（毫秒）：", "latency (ms): "};
inline constexpr Bilingual kReportNone{"无", "n/a"};
inline constexpr Bilingual kReportMin{"最小", "min"};
inline constexpr Bilingual kReportMax{"最大", "max"};
inline constexpr Bilingual kReportErrorCodes{"错误码：", "error codes:"};
inline constexpr Bilingual kReportRateWarning{
    "警告：达到的速率低于要求的%1：没有施加所要求的负载",
    "warning: the achieved rate is below %1 of the requested: the load asked for was not made"};
inline constexpr Bilingual kReportInterrupted{
    "已中断：运行被提前停止；数字只包括停止之前完成的部分",
    "interrupted: the run was stopped early; the figures cover what was done until then"};
inline constexpr Bilingual kReportNothing{"给定的时间内没有完成任何交换：什么也没有测到",
                                          "no exchange was made in the time given: nothing was measured"};

// ADDRESS refused: %1 the ADDRESS given, %2 its port.
inline constexpr Bilingual kNotDotted{"“%1”不是点分十进制的IPv4地址。", "“%1” is not a dotted-decimal IPv4 address."};
inline constexpr Bilingual kNotAnAddress{
    "“%1”不是IPv4或IPv6地址，也不是主机名（可带“:端口”，IPv6写作“[地址]:端口”）。",
    "“%1” is not an IPv4 or IPv6 address nor a host name (with an optional :PORT; IPv6 as [ADDRESS]:PORT)."};
inline constexpr Bilingual kNotAPort{"“%1”中的端口“%2”不是数字。", "the port “%2” in “%1” is not a number."};
inline constexpr Bilingual kPortGivenTwice{"ADDRESS已带端口，不能再用--port。",
                                           "ADDRESS carries a port: --port cannot be given too."};
inline constexpr Bilingual kSequenceWithoutHeader{"“--header-seq 要给请求编号，报文头长度（--header）不能是0。”",
                                                  "--header-seq numbers the requests in their header: --header must "
                                                  "not be 0."};

// Options that do not go together.
inline constexpr Bilingual kVerboseAndQuiet{"不能同时使用 -v 和 -q", "-v and -q cannot be used together"};
inline constexpr Bilingual kQuietWithDecode{"-q 只输出应答，不能与 --decode 同用",
                                            "-q prints the reply only, so it cannot go with --decode"};
inline constexpr Bilingual kTraceNotInLoadMode{"负载模式不支持 -v 和 -q：跟踪只针对单次交换，负载模式只输出报告",
                                               "not in load mode: -v traces a single exchange, and load mode prints "
                                               "its report only"};

// The load run's progress line on standard error, redrawn in place: %1 the
// seconds, %2 the replies, %3 the rate since the last drawing, %4 the
// failures, each already padded to its column.
inline constexpr Bilingual kLoadProgress{"\r%1 秒  应答 %2  %3/秒  失败 %4 ", "\r%1 s  %2 replies  %3/s  %4 failures "};

// Said after the option's name.
inline constexpr Bilingual kMaxUnexpectedNeedsExpect{"需要 --expect-error 或 --expect-reply",
                                                     "needs --expect-error or --expect-reply"};

// A RACAL reply's text ends at a zero byte of its body, as the dialog shows
// it; what it leaves out is said, with where to see it. %1 the bytes left out.
inline constexpr Bilingual kBytesNotShown{
    "应答在第一个零字节处截止，之后的%1个字节（含该零字节）没有显示；--format json 或 -v 显示全部字节。",
    "the reply text ends at a zero byte; %1 bytes from it on are not shown (--format json or -v shows "
    "every byte)."};

// The heading of the subcommands in the help.
inline constexpr Bilingual kSubcommandsHeading{"子命令（vaultcheck-cli 子命令 --help 查看各自的选项）：\n",
                                               "Subcommands (vaultcheck-cli SUBCOMMAND --help lists its options):\n"};

// Every text above, for the check that none lacks a language.
inline constexpr std::array kAll{
    kBadAddress,        kInsecure,         kDecodeRacalOnly,   kNoTrx48Pipeline,   kPipelineNeedsKeep, kThreadsNeedsKeep, kNewConcurrencyLimit, kDescriptorLimit,
    kCannotWriteFile,   kOutputIsInput,    kInputSuite,        kInputCommands,     kInputTls,
    kStdoutFailed,      kReportExchanges,  kReportPerExchange, kReportKeptOpen,
    kReportOverTls,     kReportReplies,    kReportStrays,      kReportFailures,    kReportAbandoned,   kReportConnections,
    kReportHandshakes,  kReportRate,       kReportRateGood,    kReportRequested,   kReportLag,         kReportAchieved,
    kReportConnectRate, kReportLatency,    kReportNone,        kReportMin,         kReportMax,
    kReportErrorCodes,  kReportRateWarning, kReportInterrupted, kReportNothing,     kReportNoFailures,
    kNotDotted, kNotAnAddress, kNotAPort, kPortGivenTwice, kSequenceWithoutHeader, kVerboseAndQuiet,
    kQuietWithDecode, kTraceNotInLoadMode, kMaxUnexpectedNeedsExpect, kLoadProgress, kBytesNotShown, kSubcommandsHeading,
};

} // namespace vaultcheck::cli::texts

#endif
