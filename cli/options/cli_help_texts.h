// vaultcheck-cli's help in both languages: the description, each option's
// line, the exit status table's meanings and the refusals of option values
// the parser leaves to the program.
#ifndef VAULTCHECK_CLI_HELP_TEXTS_H
#define VAULTCHECK_CLI_HELP_TEXTS_H

#include <array>

#include "language.h"
#include "outcome.h"

namespace vaultcheck::cli::help {

// ParseOptions puts this first in the help's description, with the subcommands' paragraph, the
// exit status table and kLoadMode after it. The closing blank line in both languages is what
// separates it from the text that follows. The doubled backslashes are source escapes: the reader
// sees \xNN, and two backslashes for an escaped one.
inline constexpr Bilingual kIntro{
    "vaultcheck-cli：向支付加密机发送一个请求并显示它的应答。\n\n"
    "应答按测试对话框的显示方式写到标准输出：TRX48 和 CPCC 用十六进制，RACAL 用文本。\n"
    "写到终端时，应答中的控制字节和不可显示的字节写成 \\xNN 转义（反斜杠写成 \\\\）；\n"
    "写到管道或文件时照原样写出。\n\n",
    "vaultcheck-cli: send one request to a payment HSM and print its reply.\n\n"
    "The reply prints on standard output as the Test dialog shows it: hex for TRX48 and\n"
    "CPCC, text for RACAL. On a terminal, control and non-printable bytes of the reply are\n"
    "written as \\xNN escapes (and a backslash as \\\\); a pipe or file gets the bytes as sent.\n\n"};
// Comes last in the description, so it opens with a line break to stand apart from the exit status
// table and ends without one. The statuses 4, 8, 130 and 143 are typed into both languages by hand
// and have to change together with the program's own. The last two follow the shell's custom of
// 128 plus the signal number: 128 + 2 for SIGINT, 128 + 15 for SIGTERM.
inline constexpr Bilingual kLoadMode{
    "\n"
    "负载模式（--repeat N 和/或 --duration 时长，如 30s、2m 或 250ms）：用 --concurrency 个\n"
    "并发发送这个请求，每次交换一个连接（--connection new），或用保持打开的连接、每个连接\n"
    "最多 --pipeline 个请求在途（--connection keep）；闭环，或按 --rate 每秒请求数发送，延迟\n"
    "从每个请求的计划时间算起。显示交换数、按结果分类的失败数、每秒应答数、延迟的\n"
    "min / p50 / p90 / p99 / p99.9 / max、要求的和达到的速率，开环时还显示每次发送比计划\n"
    "落后多少（--format json：一个对象）。每次交换都收到完整应答时退出状态为 0，否则为 4；\n"
    "都有应答但有 --threshold 未达到，或达到的速率低于 --rate 的 --min-rate-ratio 时为 8。SIGINT 或 SIGTERM 提前\n"
    "停止运行并显示已完成的部分，标记为中断，退出状态为 130 或 143；再来一个信号立即结束。",
    "\n"
    "Load mode (--repeat N and/or --duration TIME, as 30s, 2m or 250ms): the request over\n"
    "--concurrency workers, a connection per exchange (--connection new) or kept-open\n"
    "connections with up to --pipeline requests in flight (--connection keep); closed loop,\n"
    "or --rate requests per second with latency from each request's scheduled time. Prints\n"
    "exchanges, failures by outcome, replies per second and latency min / p50 / p90 / p99\n"
    "/ p99.9 / max, requested and achieved rates, and in open loop how far each send fell\n"
    "behind its schedule (--format json: one object). Exit status 0 when every exchange\n"
    "got a complete reply, 4 otherwise; 8 when all replied but a --threshold was missed or\n"
    "the achieved rate fell below --min-rate-ratio of --rate. SIGINT or SIGTERM stops the\n"
    "run early and prints what was done, marked interrupted, with exit status 130 or 143;\n"
    "a second signal ends at once."};

// The heading carries its own line break, so the table's first row starts on a fresh line.
inline constexpr Bilingual kExitStatus{"退出状态：\n", "Exit status:\n"};
// Between the meanings of one exit status.
inline constexpr Bilingual kExitMeaningsJoined{"；", "; "};
// Also what a parser refusal ends with: ParseOptions turns every nonzero result of the parser's
// exit into kBadArguments, whatever number the parser itself chose.
inline constexpr Bilingual kExitBadArguments{"参数有误或字段检查未通过（选项、值和原因写到标准错误）",
                                             "bad arguments or a failed field check (the option, its value and "
                                             "what is wrong on standard error)"};
inline constexpr Bilingual kExitLoadFailures{"负载模式：有交换没有收到完整应答",
                                             "load mode: an exchange without a complete reply"};
// One status for every output that was asked for and could not be delivered, so a run whose
// exchanges all succeeded can still end with it.
inline constexpr Bilingual kExitNotWritten{
    "应答无法写到标准输出（负载模式：报告，或 --histogram、--plot 文件）",
    "the reply could not be written to standard output (load mode: the report, or a --histogram or --plot file)"};
// Wider than its name: a low rate is one of several causes, beside missed expectations, missed
// thresholds and a failed step of run. A new cause for this status belongs in this sentence, in
// both languages.
inline constexpr Bilingual kExitRateBelow{
    "运行没有达到要求：应答不合 --expect-error 或 --expect-reply（负载模式：不合预期的应答多于 --max-unexpected，"
    "有 --threshold 未达到，或达到的速率低于 --rate 的 --min-rate-ratio；run：有步骤失败）",
    "the run did not meet what was asked of it: a reply missed --expect-error or --expect-reply (load mode: more "
    "than --max-unexpected did, a --threshold was missed, or the achieved rate fell below --min-rate-ratio of "
    "--rate; run: a step failed)"};
// Kept apart from the SIGTERM text because the two signals end with different statuses, 130 here
// and 143 there.
inline constexpr Bilingual kExitSigint{"负载模式：被 SIGINT（Ctrl+C）停止，已显示报告",
                                       "load mode: stopped by SIGINT (Ctrl+C), the report printed"};
inline constexpr Bilingual kExitSigterm{"负载模式：被 SIGTERM 停止，已显示报告",
                                        "load mode: stopped by SIGTERM, the report printed"};

// The help line of each outcome in the exit status table.
constexpr Bilingual OutcomeHelp(Outcome outcome)
{
    // The English wording lives with the outcome itself and only the Chinese is written here, so a
    // change of meaning has to be made in both places.
    const std::string_view en = InfoOf(outcome).help;
    // There is no default case, which lets a compiler warn when a new Outcome has no Chinese text
    // yet.
    switch (outcome) {
    case Outcome::Reply:
        return {"已显示应答", en};
    case Outcome::Refused:
        return {"请求被拒绝，什么也没有发送", en};
    case Outcome::ConnectFailed:
        return {"连接失败", en};
    case Outcome::ExchangeFailed:
        return {"交换失败（发送或接收失败，没有按时应答，或没有应答就关闭了连接）", en};
    case Outcome::ReplyTooShort:
        return {"应答短于它的报文格式（仍显示原始十六进制）", en};
    // Differs from ReplyTooShort in what is compared: here the length prefix promises more than
    // arrived, as when it declares 10 bytes and 6 were received.
    case Outcome::ReplyIncomplete:
        return {"应答不完整：长度前缀声明的字节多于收到的（显示收到的部分）", en};
    case Outcome::NoLocalSocket:
        return {"无法取得本地套接字（描述符用尽）", en};
    case Outcome::HeaderNotEchoed:
        return {"使用 --header-seq 时，应答的报文头不是请求的报文头（仍显示应答）", en};
    }
    // Reached only by a value that matches no case; it gives an empty pair, and the function still
    // returns something on every path.
    return {};
}

// Option lines.
inline constexpr Bilingual kType{"命令类型：trx48、racal 或 cpcc", "Command type: trx48, racal or cpcc"};
// The range is told here but not enforced by the parser: port, header and trailer are stored as
// text and checked later by the field rules, with the dialog's prompts.
inline constexpr Bilingual kPort{"加密机服务端口，0 到 65535", "HSM service port, 0 to 65535"};
inline constexpr Bilingual kHeader{"RACAL 报文头长度，0 到 99", "RACAL message header length, 0 to 99"};
inline constexpr Bilingual kTrailer{"RACAL 报文尾长度，0 到 99", "RACAL message trailer length, 0 to 99"};
// The default shown beside this line is the millisecond constant divided by 1000 as integers,
// while Options divides by 1000.0. The two agree only for whole seconds: 2500 ms would be shown as
// 2s.
inline constexpr Bilingual kTimeout{"等待应答的时长，秒数或带 ms、s 的时长（0.5、500ms）（0：和系统等得一样久）",
                                    "How long to wait for the reply, seconds or with ms or s (0.5, 500ms; 0: as\n"
                                    "long as the system does)"};
// Accepts 1 to 1000000000. Zero is not accepted, which leaves it free to mean "not given" in
// Options::loadMode().
inline constexpr Bilingual kRepeat{"负载模式：交换这么多次", "Load mode: make this many exchanges"};
// Accepts 0.001 to 31536000 seconds, the latter being 8760 hours of 3600 seconds. Either this or
// --repeat is enough to turn load mode on.
inline constexpr Bilingual kDuration{
    "负载模式：运行这么久，秒数或带 ms、s、m、h（30s、2m）；\n和 --repeat 一起时，先到者为准",
    "Load mode: run this long, a number of seconds or with ms, s, m or h (30s, 2m);\nwith --repeat, whichever "
    "ends first"};
inline constexpr Bilingual kConnection{"负载模式：new（每次交换一个连接）或 keep",
                                       "Load mode: new (a connection per exchange) or keep"};
inline constexpr Bilingual kPipeline{"负载模式，用 keep 时：每个连接在途的请求数，1 到 16",
                                     "Load mode with keep: requests in flight per connection, 1 to 16"};
// The rate is shared by all workers: 1000 with a concurrency of 10 averages 100 per worker.
// Without the option the field stays 0 and the run is closed loop.
inline constexpr Bilingual kRate{"负载模式：每秒总请求数，按固定计划发送（开环）",
                                 "Load mode: requests per second in all, on a fixed schedule (open loop)"};
// With --rate 1000 and a ratio of 0.95, an achieved 940 per second exits 8 and 960 does not. The
// 0.99 is typed out here and has to follow kRateShortfallRatio, below which the report warns.
inline constexpr Bilingual kMinRateRatio{
    "负载模式，用 --rate 时：达到的速率低于它的这个比例时退出状态为 8，\n大于 0 且不超过 1（不给时，低于 "
    "0.99 给出警告）",
    "Load mode with --rate: exit 8 when the achieved rate is below this share of it,\nabove 0 and at most 1 "
    "(without it, a warning below 0.99)"};
inline constexpr Bilingual kWarmup{"负载模式：先交换这么久且不计入（秒数，或带 ms、s、m、h）",
                                   "Load mode: exchanges made first for this long and not counted (seconds, or "
                                   "with\nms, s, m or h)"};
inline constexpr Bilingual kConcurrency{
    "负载模式：并发数（keep：连接数，最多到描述符上限允许的数目；new：最多 1024 个线程）",
    "Load mode: parallel workers (keep: connections, as many as the descriptor limit allows; new: up to 1024 "
    "threads)"};
// The field's default of 0 stands for one loop per core.
inline constexpr Bilingual kThreads{"负载模式，用 keep 时：连接共用的事件循环（线程）数，默认每个核一个",
                                    "Load mode with keep: event loops (threads) the connections share; default one "
                                    "per core"};
// The last column grows as the tail thins: a percentile of 0.99 gives 100, and 0.999 gives 1000.
inline constexpr Bilingual kHistogram{
    "负载模式：把延迟分布以 HdrHistogram 的百分位文本写到这个文件\n（Value 单位 ms、Percentile、TotalCount、"
    "1/(1-Percentile)）",
    "Load mode: write the latency distribution to this file in HdrHistogram's\npercentile text (Value in ms, "
    "Percentile, TotalCount, 1/(1-Percentile))"};
inline constexpr Bilingual kPlot{"负载模式：把这次运行画到这个 SVG 文件：每秒应答数随时间的变化、\n按百分位的延迟，"
                                 "以及每秒发出的请求的 p50 和 p99 延迟",
                                 "Load mode: draw the run to this SVG file: replies per second over time, the\n"
                                 "latency by percentile, and the p50 and p99 latency of the requests sent each second"};
inline constexpr Bilingual kFormat{"输出：text，或 json（一个对象）", "Output: text, or json (one object)"};
inline constexpr Bilingual kDecode{
    "RACAL：解读应答（报文头、响应码、错误码及其含义、各字段，\n以及设置的报文头长度不合时合适的长度）",
    "RACAL: decode the reply (header, response code, error code and meaning, fields,\nand the header length it "
    "fits when the one set does not)"};
// An empty Options::commandsFile is what selects the installed file.
inline constexpr Bilingual kCommands{"--decode 用的命令文件（默认：安装的那个）",
                                     "Commands file for --decode (default: the one installed)"};
inline constexpr Bilingual kTls{"和加密机之间用 TLS，验证它的证书", "Speak TLS to the HSM, verifying its certificate"};
inline constexpr Bilingual kCaFile{"TLS：信任这个 CA 文件（PEM），而不用系统的证书库",
                                   "TLS: trust this CA file (PEM) instead of the system's store"};
inline constexpr Bilingual kCert{"TLS：双向 TLS 的客户端证书链（PEM），和 --key 一起给出",
                                 "TLS: client certificate chain for mutual TLS (PEM), with --key"};
inline constexpr Bilingual kKey{"TLS：客户端证书的私钥（PEM）", "TLS: the client certificate's key (PEM)"};
inline constexpr Bilingual kKeyPassFile{
    "TLS：第一行是 --key 口令的文件（需要口令的私钥没有它会被拒绝；\n从不询问口令，也不从命令行接受口令）",
    "TLS: a file whose first line is the passphrase of --key (a key that needs one is\nrefused without it; a "
    "passphrase is never asked for, nor taken on the command line)"};
inline constexpr Bilingual kServerName{
    "TLS：服务器证书必须带有的名称，也作为 SNI 发送\n（默认：ADDRESS，和证书中的 IP 地址比对）",
    "TLS: the name the server's certificate must carry, also sent as SNI\n(default: ADDRESS, checked against the "
    "certificate's IP addresses)"};
inline constexpr Bilingual kTlsMin{"TLS：接受的最低版本，1.2 或 1.3", "TLS: lowest version accepted, 1.2 or 1.3"};
// The flag is read into a variable of its own, and ParseOptions stores its negation as
// tlsSettings.verify after the parse, so verification is on unless this is given.
inline constexpr Bilingual kInsecure{"TLS：不验证服务器的证书（每次运行都给出警告）",
                                     "TLS: do not verify the server's certificate (a warning every run)"};
// The brackets are needed because an IPv6 address has colons of its own: in [::1]:5000 they show
// where the port begins. Options::portGiven records --port so that a port given in both places can
// be refused.
inline constexpr Bilingual kAddress{
    "加密机地址：IPv4（点分十进制）、IPv6 或 DNS 名称，可带端口写成 HOST:PORT 或 [IPV6]:PORT\n"
    "（这时不再用 --port）；名称的各个地址依次尝试，IPv6 和 IPv4 交替",
    "HSM address: IPv4 (dotted decimal), IPv6 or a DNS name, optionally with its port\n"
    "as HOST:PORT or [IPV6]:PORT (then without --port); a name is tried at each of its\n"
    "addresses in turn, IPv6 and IPv4 alternating"};
// The limit is per address, not for the whole attempt: a name with three addresses and a limit of
// 5 seconds can take 15 before it fails.
inline constexpr Bilingual kConnectTimeout{
    "ADDRESS 的每个地址用来连接（TLS 时也包括握手）的时长，秒数或带 ms、s 的时长（0：和系统等得一样久）",
    "How long each address of ADDRESS is given to connect, over TLS also to complete\n"
    "the handshake, seconds or with ms or s (0: as long as the system does)"};
// The trace goes to standard error, so standard output still holds the reply alone and can be
// piped.
inline constexpr Bilingual kVerbose{
    "在标准错误上跟踪这次交换，每行前面是从运行开始起的秒数：地址、连接、TLS 版本、\n"
    "密码套件和服务器证书，发送和收到的每个字节（十六进制和文本，附报文格式说明），\n"
    "以及各段用时（连接、TLS、第一个字节、总计）。不用于负载模式",
    "Trace the exchange on standard error, each line behind the seconds since the run\n"
    "began: the address, the connection, the TLS version, cipher and server certificate,\n"
    "every byte sent and received as hex and text with what its framing says, and the\n"
    "timings (connect, TLS, first byte, total). Not in load mode"};
inline constexpr Bilingual kQuiet{
    "只输出应答：正常应答旁不加说明；失败仍写到标准错误，退出状态不变。\n不能和 -v 或 --decode 同用，也不用于负载模式",
    "Print the reply only: no note beside a good reply; failures still on standard error\n"
    "and the exit status unchanged. Not with -v or --decode, nor in load mode"};
// With 5% and 200 replies, 10 may miss the expectations and the eleventh makes the run exit 8. An
// empty field means none may miss.
inline constexpr Bilingual kMaxUnexpected{
    "负载模式：不合预期的应答多于这个数目（或占应答的比例，如 5%）时才以 8 退出；\n不给时有一个就退出 8",
    "Load mode: exit 8 only when more replies than this missed the expectations, a count\n"
    "or a share of the replies (5%); without it, any one does"};
// Has no %1 marker, unlike the refusals further down: the rejected value goes after the closing
// colon and space.
inline constexpr Bilingual kNotUnexpectedLimit{"不是数目，也不是 5% 这样的比例：", "not a count nor a share as 5%: "};
// Held as an optional, so an option left out, which means NUL bytes, stays distinct from one given
// as empty text.
inline constexpr Bilingual kHeaderText{"RACAL：报文头的字节，恰好 --header 个字符（默认：NUL 字节）",
                                       "RACAL: the header's bytes, exactly --header characters (default: NUL bytes)"};
inline constexpr Bilingual kTrailerText{"RACAL：报文尾的字节，恰好 --trailer 个字符（默认：NUL 字节）",
                                        "RACAL: the trailer's bytes, exactly --trailer characters (default: NUL bytes)"};
// With --header 4 the headers run 0001, 0002 and on to 9999 before wrapping. The parser refuses it
// together with --header-text, since both would set the same bytes; --trailer-text may still be
// given.
inline constexpr Bilingual kHeaderSeq{
    "RACAL：给每个请求的报文头编号（十进制，按 --header 补零，到位数上限后从头开始；从 1 起），\n"
    "并要求应答原样带回，否则为 header_not_echoed；--connection keep 时按报文头把应答对应到请求",
    "RACAL: number each request's header (decimal, zero-padded to --header, wrapping at its\n"
    "width; from 1) and require the reply to echo it, else header_not_echoed; with\n"
    "--connection keep replies are matched to requests by header"};
// Options::request starts as "-", so leaving the argument out and writing - take the same path. It
// cannot be combined with --command, which builds the request from fields instead.
inline constexpr Bilingual kRequest{
    "请求：TRX48 和 CPCC 用十六进制数字（可有空格和换行），RACAL 用文本；\n不给或 - 时读标准输入，去掉末尾的一个换行",
    "Request: hex digits for TRX48 and CPCC (blanks and line breaks allowed), text for RACAL;\nabsent or - reads "
    "standard input, dropping one trailing line break"};

// Refusals of option values.
inline constexpr Bilingual kNotCommandType{"不是 trx48、racal 或 cpcc：%1", "not trx48, racal or cpcc: %1"};
inline constexpr Bilingual kNotDuration{"不是秒数，也不是带 ms、s、m 或 h 的时长：%1",
                                        "not a number of seconds, nor one with ms, s, m or h: %1"};
// %1 takes the range in words and %2 the rejected value, so --duration's range yields "not from
// 1ms to 8760h: 9000h".
inline constexpr Bilingual kDurationRange{"不在%1之内：%2", "not from %1: %2"};
// Zero is excluded because Options::minRateRatio uses it for "no floor".
inline constexpr Bilingual kRatioRange{"要大于 0 且不超过 1：%1", "above 0 and at most 1: %1"};
// Names no option itself: refuseOutOfType throws it in a validation error that carries the flag's
// name.
inline constexpr Bilingual kOnlyRacal{"只用于 --type racal", "only with --type racal"};
inline constexpr Bilingual kOnlyLoadMode{"只用于负载模式（有 --repeat 或 --duration 时）",
                                         "only in load mode (with --repeat or --duration)"};
inline constexpr Bilingual kNotInLoadMode{"不用于负载模式，负载报告统计 RACAL 错误码但不解读应答",
                                          "not in load mode, whose report counts RACAL error codes but decodes no "
                                          "reply"};

// Gathers the constants declared above, so they can be walked as one list; the Chinese lines
// inside OutcomeHelp are not in it. The array's size and type are deduced, so each entry must be a
// Bilingual, and nothing at compile time notices a text left out: add a new constant here by hand.
inline constexpr std::array kAll{
    kIntro,          kLoadMode,      kExitStatus, kExitMeaningsJoined, kExitBadArguments, kExitLoadFailures, kExitNotWritten,
    kExitRateBelow,  kExitSigint,    kExitSigterm, kType,            kPort,             kHeader,
    kTrailer,        kTimeout,       kRepeat,     kDuration,         kConnection,       kPipeline,
    kRate,           kMinRateRatio,  kWarmup,     kConcurrency, kThreads,      kHistogram,        kPlot,
    kFormat,         kDecode,        kCommands,   kTls,              kCaFile,           kCert,
    kKey,            kKeyPassFile,   kServerName, kTlsMin,           kInsecure,         kAddress,
    kConnectTimeout, kVerbose, kQuiet, kMaxUnexpected, kNotUnexpectedLimit, kHeaderText, kTrailerText, kHeaderSeq,
    kRequest,        kNotCommandType, kNotDuration, kDurationRange,  kRatioRange,       kOnlyLoadMode,
    kNotInLoadMode,  kOnlyRacal,
};

} // namespace vaultcheck::cli::help

#endif
