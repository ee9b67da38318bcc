// vaultcheck-cli run's help in both languages, and the expectation
// options it shares with the single exchange: the options the two share
// otherwise take their lines from the single exchange's table.
#ifndef VAULTCHECK_CLI_RUN_HELP_TEXTS_H
#define VAULTCHECK_CLI_RUN_HELP_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::cli::help {

// The exit statuses are written out as digits, not taken from the constants the command returns,
// so a change to one has to be made here too, in both languages. Line breaks are set by hand.
inline constexpr Bilingual kRunIntro{
    "vaultcheck-cli run：对一台加密机依次运行测试集的各个步骤，每一步检查是否合乎预期；\n"
    "每个步骤一行，最后一行小结。每一步都通过时退出状态为 0，有步骤失败时为 8，测试集文件\n"
    "无法运行时为 1（什么也不发送），完全连不上目标时为 3。\n\n"
    "以 .yaml、.yml 或 .json 结尾的 SUITE 是测试集文档（目标和步骤）；其他文件，或 - 表示\n"
    "标准输入，每行一个请求，每个请求是一个步骤，预期由 --expect-error 和 --expect-reply\n"
    "给出。下面的选项覆盖测试集中的目标。",
    "vaultcheck-cli run: run the steps of a suite against one HSM, each checked against what\n"
    "it expects; a line per step and a summary, exit status 0 when every step passed, 8 when\n"
    "any failed, 1 for a suite file that cannot be run (nothing is sent), 3 when the target\n"
    "could not be reached at all.\n\n"
    "SUITE ending in .yaml, .yml or .json is a suite document (target and steps); any other\n"
    "file, or - for standard input, holds one request a line, each a step expecting what\n"
    "--expect-error and --expect-reply say. The options below override the suite's target."};
inline constexpr Bilingual kSuite{"测试集文件，或 - 表示标准输入", "The suite file, or - for standard input"};
// A bare number is seconds, so 0.5 and 500ms are the same wait. 0 is no instant timeout: it leaves
// the limit to the system.
inline constexpr Bilingual kRunTimeout{"等待每个应答的时长，秒数或带 ms、s 的时长（0.5、500ms）（0：和系统等得一样久）",
                                       "How long to wait for each reply, seconds or with ms or s (0.5, 500ms; 0:\n"
                                       "as long as the system does)"};
inline constexpr Bilingual kRunFormat{"输出：text（每个步骤一行和一行小结），或 json（一个对象）",
                                      "Output: text (a line per step and a summary), or json (one object)"};
// The option takes two words, the kind and then the file, as in --report junit out.xml; kNotJunit
// is the refusal for another kind.
inline constexpr Bilingual kReport{"写出这次运行的报告：junit FILE（JUnit XML，每个步骤一个 testcase）",
                                   "Write a report of the run: junit FILE (JUnit XML, a testcase per step)"};
inline constexpr Bilingual kRecord{
    "把一个测试集写到这个文件，它的各个步骤保留原步骤的预期和捕获，另外预期加密机这次的应答，\n请求和应答的字节记在 recorded: 下（见 README）",
    "Write a suite to this file whose steps keep the suite's expectations and captures and\n"
    "expect besides what the HSM answered, with the request and reply bytes under recorded:\n(see README)"};
// The parser accepts this option only together with --record. A name that no reply of the suite
// has is refused before anything is sent.
inline constexpr Bilingual kVolatile{
    "和 --record 一起：这个应答字段每次运行都会变（生成的密钥、随机填充），录制结果只检查它的类别和长度；可重复",
    "With --record: a reply field whose value changes from run to run (a generated key, a\n"
    "random fill), which the recording checks for its kind and length only; repeatable"};
// The English half is two literals joined without a line break between them, so it is one line of
// help.
inline constexpr Bilingual kRunCommands{"解读字段和错误码含义用的命令文件（默认：安装的那个）",
                                        "Commands file for decoded fields and error meanings (default: the one "
                                        "installed)"};
// For the target without a name prefix only; a prefixed one brings its own words for its TLS
// option. The suite's settings survive because the options are laid over them one at a time.
inline constexpr Bilingual kRunTls{
    "和加密机之间用 TLS，保留测试集 target.tls 的设置；下面每个 TLS 选项也打开 TLS，\n只替换它自己那一项设置",
    "Speak TLS to the HSM, keeping the suite's target.tls settings; each TLS option below\n"
    "also turns TLS on and replaces only its own setting"};
inline constexpr Bilingual kNotJunit{"报告只有 junit 一种：%1", "the one report is junit: %1"};

// The expectation options, both commands.
inline constexpr Bilingual kExpectError{
    "RACAL：应答的错误码必须是其中之一（重复这个选项，或用逗号列出：00,01）；\n其他错误码的应答不合预期（退出状态 8）",
    "RACAL: the reply's error code must be one of these (repeat the option or list them\n"
    "with commas: 00,01); a reply with another is unexpected (exit 8)"};
// A match anywhere in the reply is enough, so for a hex reply of 4100 the pattern 00 matches and
// ^00 does not. For TRX48 and CPCC the pattern meets hex digits, not the raw bytes.
inline constexpr Bilingual kExpectReply{
    "按显示的样子（TRX48 和 CPCC 为十六进制），应答中必须有和这个 ECMAScript 正则表达式\n"
    "匹配的部分（用 ^ 和 $ 锚定整个应答）",
    "The reply as printed (hex for TRX48 and CPCC) must contain a match of this\n"
    "ECMAScript regular expression (anchor it with ^ and $ for the whole reply)"};
// The length is what is checked for: 00 has the right form, 0 or 000 does not.
inline constexpr Bilingual kNotErrorCode{"错误码是两个字符：%1", "an error code is two characters: %1"};
inline constexpr Bilingual kNotPattern{"不是正则表达式（%1）：%2", "not a regular expression (%1): %2"};

// The steps left over still appear in the output, each with the reason it was not run, so the
// report covers the whole suite.
inline constexpr Bilingual kFailFast{"在第一个失败的步骤处停止：其余步骤报告为未运行",
                                     "Stop at the first failed step: the rest are reported as not run"};
inline constexpr Bilingual kRunVerbose{"在标准错误上跟踪每个步骤的交换，和单次交换的 -v 一样；JSON 中每个步骤带 trace",
                                       "Trace each step's exchange on standard error as a single exchange's -v does;\n"
                                       "in JSON each step carries its trace"};
// Cannot be combined with --verbose: the parser refuses the two together.
inline constexpr Bilingual kRunQuiet{"只输出没有通过的步骤和小结", "Print only the steps that did not pass, and the summary"};
// The order here has no bearing on the help, which names each text itself. The list has to follow
// the last declaration it uses, and a text missing from it goes unnoticed by the compiler.
inline constexpr std::array kRunAll{kRunVerbose, kRunQuiet, kFailFast, kRunIntro,  kSuite,       kRunTimeout,  kRunFormat,    kReport,
                                    kRecord,    kVolatile,  kRunCommands, kRunTls,       kNotJunit,    kExpectError,  kExpectReply,
                                    kNotErrorCode, kNotPattern};

} // namespace vaultcheck::cli::help

#endif
