// Everything hsmsim says to its operator, in both languages: its help, the
// refusals of option values the parser leaves to it, and its notices. The
// request and reply log lines are data (framing, peer, hex) and stay as
// they are.
#ifndef HSMSIM_TEXTS_H
#define HSMSIM_TEXTS_H

#include <array>

#include "language.h"

namespace hsmsim::texts {

using vaultcheck::Bilingual;

// Each text holds the Chinese first and the English second. The exit codes and the loopback
// default are plain words here, so a change to either in the program must be made in both
// languages.
inline constexpr Bilingual kIntro{
    "hsmsim：模拟的支付加密机，支持 TRX48、RACAL 和 CPCC 报文格式。\n"
    "除非 --bind 指定别的地址，只在回环地址上监听。\n"
    "\n"
    "退出状态：\n"
    "  0    被 SIGTERM 或 SIGINT 停止\n"
    "  1    参数有误，或端口无法占用\n",
    "hsmsim: a stand-in payment HSM speaking TRX48, RACAL and CPCC framings.\n"
    "Listens on loopback unless --bind names another address.\n"
    "\n"
    "Exit status:\n"
    "  0    stopped by SIGTERM or SIGINT\n"
    "  1    bad arguments, or a port could not be taken\n"};
// One option can open several listeners: a name with two usable addresses and all three framings
// on gives six, each framing keeping its port on both addresses.
inline constexpr Bilingual kBind{"监听的地址：IPv4、IPv6 或名称（在它的每个地址上，每种报文格式一个端口）",
                                 "Address to listen on: IPv4, IPv6, or a name (every address it has,\n"
                                 "each framing on one port across them)"};
// The three port options share the special values 0 and -1. With all three at -1 nothing is left
// to listen on, which kEveryPortOff reports.
inline constexpr Bilingual kTrx48Port{"TRX48 端口（0：任一空闲端口；-1：关闭）", "TRX48 port (0: any free port; -1: off)"};
inline constexpr Bilingual kRacalPort{"RACAL 端口（0：任一空闲端口；-1：关闭）", "RACAL port (0: any free port; -1: off)"};
inline constexpr Bilingual kCpccPort{"CPCC 端口（0：任一空闲端口；-1：关闭）", "CPCC port (0: any free port; -1: off)"};
inline constexpr Bilingual kHeader{"RACAL 报文头长度", "RACAL message header length"};
inline constexpr Bilingual kTrailer{"RACAL 报文尾长度", "RACAL message trailer length"};
// --fault's help: this, then a line for each fault with its own words.
inline constexpr Bilingual kFault{"对每个请求都出错：", "Misbehave on every request:"};
// The rows of kFaultModes take their help from this text and those after it, so a change in how a
// row shapes or times replies must be followed here.
inline constexpr Bilingual kFaultNone{"照常应答", "answer as asked"};
// The bracketed part rests on NeverAnswers, which is true for this row: requests that keep coming
// do not stop the connection from aging toward the idle limit.
inline constexpr Bilingual kFaultSilent{"接收请求，从不应答（连接空闲超时后关闭）",
                                        "take requests, never reply (the connection idles out)"};
inline constexpr Bilingual kFaultClose{"不应答，关闭连接", "close without replying"};
inline constexpr Bilingual kFaultReset{"不应答，重置连接", "reset the connection instead of replying"};
// The 200 ms is kSplitPause written out; change the two together.
inline constexpr Bilingual kFaultSplit{"应答分两段发送，相隔 200 毫秒", "the reply in two pieces, 200 ms apart"};
inline constexpr Bilingual kFaultShort{"只发送应答的第一个字节", "only the reply's first byte"};
// The 6000 is kLongReply written out. It has to stay above the 4096 beside it, or the fault would
// no longer overrun the reply area.
inline constexpr Bilingual kFaultLong{"应答加长到 6000 字节，超出 4096 字节的应答区",
                                      "the reply grown to 6000 bytes, past the 4096-byte reply area"};
inline constexpr Bilingual kFaultDelay{"等待 --delay-ms 之后才应答", "the reply after --delay-ms"};
inline constexpr Bilingual kFaultWrongHeader{"RACAL：应答的报文头不是请求的", "RACAL: the reply's header is not the request's"};
// The header and trailer come from the live request, not the recording, so a client that numbers
// its messages in the header still gets its own number back.
inline constexpr Bilingual kReplay{
    "按 vaultcheck-cli run --record 录制的套件（YAML）应答：每个请求用为同一请求录下的应答，\n"
    "报文头和报文尾按请求带来的原样送回；只用于套件类型的那个监听（报文头和报文尾长度取自文件）",
    "Answer from a suite recorded by vaultcheck-cli run --record (YAML): each request with\n"
    "the reply recorded for the same request, the header and trailer echoed as the request\n"
    "carries them; the listener of the suite's type only (its header and trailer lengths from the file)"};
inline constexpr Bilingual kReplayMiss{"用 --replay 时，RACAL：没有录制的请求所得应答的错误码（写入日志）",
                                       "With --replay, RACAL: the error code of the reply to a request with no recording\n"
                                       "(logged)"};
// Meant for the fault whose timing is AfterDelay; the pause inside a split reply is kSplitPause,
// not this.
inline constexpr Bilingual kDelayMs{"用 --fault delay 时应答前等待的毫秒数", "Delay before replying with --fault delay"};
// One limit serves three waits: a quiet connection, replies the client does not read, and a
// request begun but not finished. The first two end as CloseReason::IdledOut and
// CloseReason::RepliesNotRead.
inline constexpr Bilingual kIdleTimeout{"空闲连接（或应答无人读取的连接）关闭前的秒数；请求也必须在这段时间内完整到达",
                                        "Seconds before an idle connection (or one whose replies go unread) is "
                                        "closed; a request must also arrive whole within it"};
// ConnectionRegistry::enter makes the room, and only at the limit. A connection in the middle of a
// reply is not evicted; when all are, the newcomer is turned away.
inline constexpr Bilingual kMaxConnections{
    "最多打开的连接数（按描述符限制允许的数量降低）；空闲最久的连接让出位置",
    "Open connections at most (lowered to what the descriptor limit allows); the longest idle makes room"};
inline constexpr Bilingual kThreads{"工作线程数", "Worker threads"};
// Because the lines are written only after every listener is up, a script can wait for them and
// then read the ports that 0 picked. TYPE ADDRESS:PORT describes a format for programs, so it
// stays untranslated.
inline constexpr Bilingual kPortFile{"所有监听都就绪后，向这个文件每个监听写一行：TYPE ADDRESS:PORT",
                                     "Once every listener is up, write one line per listener to this file: TYPE "
                                     "ADDRESS:PORT"};
inline constexpr Bilingual kError{"RACAL：对每个请求都用这个两字符错误码应答，不带数据",
                                  "RACAL: answer every request with this two-character error code and no data"};
inline constexpr Bilingual kQuiet{"不显示请求和应答", "Do not print requests and replies"};
inline constexpr Bilingual kTlsCert{"每个监听都用 TLS：服务器的证书链（PEM）",
                                    "TLS on every listener: the server's certificate chain (PEM)"};
inline constexpr Bilingual kTlsKey{"--tls-cert 的私钥（PEM）", "The key of --tls-cert (PEM)"};
inline constexpr Bilingual kTlsKeyPassFile{
    "第一行是 --tls-key 口令的文件（需要口令的私钥没有它会被拒绝；\n从不询问口令，也不从命令行接受口令）",
    "A file whose first line is the passphrase of --tls-key (a key that needs one is refused\nwithout it; a "
    "passphrase is never asked for, nor taken on the command line)"};
inline constexpr Bilingual kTlsClientCa{"双向 TLS：要求由这个 CA（PEM）签发的客户端证书，拒绝其他的",
                                        "Mutual TLS: require client certificates signed by this CA (PEM), refuse "
                                        "the rest"};
inline constexpr Bilingual kTlsMax{"提供的最高 TLS 版本：1.2 或 1.3", "Highest TLS version offered: 1.2 or 1.3"};
inline constexpr Bilingual kLmk{
    "RACAL 命令所用的 LMK 组文件（每行一对：00-01 左 右，十六进制）；默认：随程序安装的公开测试 LMK",
    "The LMK set RACAL commands run under (a line per pair: 00-01 LEFT RIGHT, in hex);\n"
    "default: the published test LMK installed with the programs"};
// Odd parity means an odd number of 1 bits in each key byte: 01 has one and passes, 03 has two and
// fails.
inline constexpr Bilingual kNoParityCheck{"不检查从 LMK 或 ZMK 解出的密钥的奇校验（用于旧的测试数据）",
                                          "Do not check the odd parity of keys decrypted from the LMK or a ZMK (for "
                                          "old test data)"};
inline constexpr Bilingual kEcho{"RACAL：不计算：NC 回答固定的校验值，其余请求原样带 00 送回",
                                 "RACAL: compute nothing: NC answers a fixed check value, every other request is\n"
                                 "sent back with 00"};
// Length and characters both count: "A1" passes, "A" is too short, and "A" followed by a blank has
// the right length but is refused for the blank.
inline constexpr Bilingual kBadErrorCode{
    "错误码正好是两个可显示的 ASCII 字符（字母、数字、标点；不能有空格）",
    "an error code is exactly two printable ASCII characters (letters, digits, punctuation; no blank)"};

// Notices; %1, %2... filled in order.
inline constexpr Bilingual kListening{"hsmsim: %1 在 %2 上监听", "hsmsim: %1 on %2"};
// This and the two TLS texts are pieces to join onto another notice, so the English opens with a
// space; without it the words would run together. The Chinese opens with full-width punctuation
// and needs none.
inline constexpr Bilingual kRacalFraming{"（报文头 %1，报文尾 %2）", " (header %1, trailer %2)"};
inline constexpr Bilingual kOverTls{"，经 TLS", " over TLS"};
inline constexpr Bilingual kOverMutualTls{"，经双向 TLS", " over mutual TLS"};
// %1 is the number asked for, %2 the number used and %3 the descriptor limit. The Chinese names %3
// before %2, so values must be matched by number, not by position in the text.
inline constexpr Bilingual kConnectionsLowered{"hsmsim: --max-connections %1 因描述符限制（%3）降为 %2",
                                               "hsmsim: --max-connections %1 lowered to %2 by the descriptor limit "
                                               "(%3)"};
// For an address whose family the host lacks, or that none of its interfaces has. The name's other
// addresses still serve; other failures to bind are reported by the listener with its port.
inline constexpr Bilingual kAddressSkipped{"hsmsim：--bind “%1”：本机不能在 %2 上监听（%3），跳过它",
                                           "hsmsim: --bind %1: this host cannot listen on %2 (%3); skipping it"};
inline constexpr Bilingual kNoListenableAddress{"hsmsim：--bind “%1”：本机不能在它的任何地址上监听",
                                                "hsmsim: --bind %1: this host can listen on none of its addresses"};
// --bind names no address: %1 the name, %2 the resolver's detail, when it
// said more than that the name is not found.
inline constexpr Bilingual kBindNotFound{"hsmsim：--bind “%1”找不到可监听的地址",
                                         "hsmsim: --bind %1: name not found, no address to listen on"};
// Apart from kBindNotFound so that no empty brackets are printed when the resolver gave no detail.
inline constexpr Bilingual kBindNotResolved{"hsmsim：--bind “%1”找不到可监听的地址（%2）",
                                            "hsmsim: --bind %1: name not found, no address to listen on (%2)"};
// %1 the address and port, %2 why.
inline constexpr Bilingual kCannotListen{"hsmsim：无法在%1上监听：%2", "hsmsim: cannot listen on %1: %2"};
// %1 why the recording cannot be used.
inline constexpr Bilingual kReplayUnreadable{"hsmsim: 不能用录制文件回放：%1", "hsmsim: cannot replay: %1"};
// %1 the file, %2 how many replies, %3 their framing.
inline constexpr Bilingual kReplayLoaded{"hsmsim: 从%1回放%2条录制的%3应答",
                                         "hsmsim: replaying %2 recorded %3 replies from %1"};
inline constexpr Bilingual kEveryPortOff{"hsmsim: 所有端口都关闭了", "hsmsim: every port is off"};
inline constexpr Bilingual kPortFileFailed{"hsmsim: 无法写入端口文件 %1", "hsmsim: cannot write the port file %1"};
inline constexpr Bilingual kFailed{"hsmsim: %1", "hsmsim: %1"};
inline constexpr Bilingual kReplayMisses{"hsmsim: 回放结束；没有录制的请求：%1 个",
                                         "hsmsim: replay ended; requests with no recording: %1"};
// Goes at the end of a shortened log line, hence no hsmsim prefix; %1 counts the bytes left out,
// not those kept.
inline constexpr Bilingual kLineCut{"……（截去 %1 字节）", " ... (%1 bytes cut)"};
inline constexpr Bilingual kLinesDropped{"hsmsim: 输出慢时丢弃了 %1 行日志",
                                         "hsmsim: %1 log lines dropped while the output was slow"};

// %2 is the rest of the sentence, not a detail in brackets, so it must read on from the file name,
// as "cannot be read" does.
inline constexpr Bilingual kPassphraseFileFailed{"口令文件 %1 %2", "the passphrase file %1 %2"};
inline constexpr Bilingual kKeyNeedsPassphrase{"私钥 %1 有口令保护：用 --tls-key-pass-file 给出口令文件",
                                               "the key %1 is protected by a passphrase: give it with "
                                               "--tls-key-pass-file"};
inline constexpr Bilingual kNoTls{"这个版本不支持 TLS", "this build has no TLS"};

// Names the LMK by its check value, so the operator can tell which set is loaded without the key
// being printed.
inline constexpr Bilingual kLmkHeld{"hsmsim：RACAL 命令在 LMK（校验值 %1，来自 %2）下计算",
                                    "hsmsim: RACAL commands computed under the LMK with check value %1 (from %2)"};
inline constexpr Bilingual kLmkUnusable{"hsmsim：不能用 LMK 文件：%1", "hsmsim: cannot use the LMK file: %1"};
inline constexpr Bilingual kCommandsUnusable{"hsmsim：不能用命令表 %1：%2", "hsmsim: cannot use the commands file %1: %2"};
inline constexpr Bilingual kEchoing{"hsmsim：RACAL 不计算（--echo）：NC 回答固定的校验值，其余请求原样带 00 送回",
                                    "hsmsim: RACAL computes nothing (--echo): NC answers a fixed check value, every "
                                    "other request is sent back with 00"};
// Unlike kEchoing, this does not come from an option: a build without OpenSSL cannot compute, so
// RACAL gives the same answers as under --echo. Keep the two descriptions alike.
inline constexpr Bilingual kNoCryptography{
    "hsmsim：这个版本没有密码运算（没有 OpenSSL）：RACAL 的 NC 回答固定的校验值，其余请求原样带 00 送回",
    "hsmsim: this build has no cryptography (no OpenSSL): RACAL's NC answers a fixed check value, every other "
    "request is sent back with 00"};

// A recording --replay cannot use; %1 is the system's reason or a key of
// the file.
inline constexpr Bilingual kRecordingUnreadable{"无法读取（%1）", "cannot be read (%1)"};
// Like the other reasons here, it names neither the program nor the file, since it is set into a
// longer notice.
inline constexpr Bilingual kNotARegularFile{"不是普通文件", "not a regular file"};
inline constexpr Bilingual kRecordingTooLarge{"大于 %1 MiB，套件不能这么大", "larger than %1 MiB, more than a suite may be"};
inline constexpr Bilingual kNotARecording{"不是录制的套件：应是含 target 和 steps 的映射",
                                          "not a recorded suite: a map with target and steps"};
inline constexpr Bilingual kTargetNotMap{"target 缺失或不是映射", "target is missing or not a map"};
inline constexpr Bilingual kTargetType{"target.type 不是 trx48、racal 或 cpcc", "target.type is not trx48, racal or cpcc"};
// %1 is the key's name under target; 99 is still taken and 100 is refused.
inline constexpr Bilingual kNotALength{"target.%1 不是 0 到 99 的长度", "target.%1 is not a length from 0 to 99"};
inline constexpr Bilingual kStepsNotList{"steps 缺失或不是列表", "steps is missing or not a list"};
inline constexpr Bilingual kStepNotMap{"有一个步骤不是映射", "a step is not a map"};
inline constexpr Bilingual kRecordedNotMap{"recorded 不是映射", "recorded is not a map"};
inline constexpr Bilingual kHexMissing{"%1 缺失或不是字符串", "%1 is missing or not a string"};
inline constexpr Bilingual kNotHexDigit{"%1 含有不是十六进制数字的字符", "%1 holds a character that is not a hex digit"};
// Two digits make a byte, so a count such as 5 leaves half a byte over.
inline constexpr Bilingual kOddHexDigits{"%1 的十六进制数字个数是奇数", "%1 has an odd number of hex digits"};
// %1 and %2 count bytes, not hex digits: 8192 digits make 4096 bytes.
inline constexpr Bilingual kReplyPastReplyArea{"reply_hex 组成 %1 字节的应答报文，超过应答区的 %2 字节",
                                               "reply_hex makes a reply frame of %1 bytes, more than the reply "
                                               "area's %2"};
inline constexpr Bilingual kRequestPastLimit{"request_hex 组成 %1 字节的请求报文，超过 hsmsim 接受的 %2 字节",
                                             "request_hex makes a request frame of %1 bytes, more than the %2 "
                                             "hsmsim takes"};
// A YAML alias repeats an earlier node in a few characters, so a small file can stand for far more
// bytes than it holds. This limit therefore comes on top of the file's own, kRecordingTooLarge.
inline constexpr Bilingual kBookTooLarge{"录制的请求和应答超过 %1 MiB（每个别名都另算一次）",
                                         "the recorded requests and replies reach past %1 MiB (each alias counted "
                                         "again)"};
// A well-formed suite can still end here, when its steps carry no recorded replies, as in one
// never run with --record.
inline constexpr Bilingual kNothingRecorded{"没有一个步骤有录制内容：无可回放",
                                            "no step holds a recording: nothing to replay"};
// %1 the option whose file hsmsim reads.
inline constexpr Bilingual kPortFileIsInput{"是 %1 读取的文件：写端口会覆盖它",
                                            "is the file %1 reads: writing the ports would replace it"};

// Each new text must be added here by hand. The array takes its length from the list, so a
// constant left out still compiles and is simply missing for code that walks kAll.
inline constexpr std::array kAll{
    kIntro,     kBind,        kTrx48Port,     kRacalPort,     kCpccPort,     kHeader,        kTrailer,
    kFault,     kFaultNone,   kFaultSilent,   kFaultClose,    kFaultReset,   kFaultSplit,    kFaultShort,
    kFaultLong, kFaultDelay,  kFaultWrongHeader,
    kReplay,      kReplayMiss,    kDelayMs,     kIdleTimeout,   kMaxConnections, kThreads,     kPortFile,      kError,
    kQuiet,     kTlsCert,     kTlsKey,        kTlsKeyPassFile, kTlsClientCa, kTlsMax,        kLmk, kNoParityCheck, kEcho, kBadErrorCode,
    kListening, kRacalFraming, kOverTls,      kOverMutualTls, kConnectionsLowered, kAddressSkipped,
    kNoListenableAddress, kBindNotFound, kBindNotResolved, kCannotListen, kReplayUnreadable, kReplayLoaded,
    kEveryPortOff, kPortFileFailed,
    kFailed,    kReplayMisses, kLineCut,     kLinesDropped, kPassphraseFileFailed, kKeyNeedsPassphrase, kNoTls,
    kLmkHeld, kLmkUnusable, kCommandsUnusable, kEchoing, kNoCryptography,
    kRecordingUnreadable, kNotARegularFile, kRecordingTooLarge, kNotARecording, kTargetNotMap, kTargetType, kNotALength,
    kStepsNotList, kStepNotMap, kRecordedNotMap, kHexMissing, kNotHexDigit, kOddHexDigits, kReplyPastReplyArea,
    kRequestPastLimit, kBookTooLarge, kNothingRecorded, kPortFileIsInput,
};

} // namespace hsmsim::texts

#endif
