// The words of a suite run: why a suite file cannot be run, why a step
// failed or was not run, the verdicts and tallies, and the refusals of a
// recording.
#ifndef VAULTCHECK_CLI_SUITE_RUN_TEXTS_H
#define VAULTCHECK_CLI_SUITE_RUN_TEXTS_H

#include <array>

#include "language.h"

namespace vaultcheck::cli::suite_run {

// In each pair the Chinese text comes first and the English second. The places are numbered rather
// than taken in order, so the two languages may put the same values in a different order, but a
// number must mean the same value in both.
inline constexpr Bilingual kUnreadable{"无法读取：%1", "cannot be read: %1"};
// The byte count stands at %1, which SuiteErrorMessage fills from the error's detail, not from its
// limit. The detail of a TooLarge error therefore has to hold the number; the same goes for
// kExpandsTooFar and kTooManySteps.
inline constexpr Bilingual kTooLarge{"文件太大：超过 %1 字节", "too large: more than %1 bytes"};
inline constexpr Bilingual kSyntax{"语法错误：%1", "syntax error: %1"};
inline constexpr Bilingual kNotAMap{"%1 应当是映射（键: 值）", "%1 must be a map (key: value)"};
inline constexpr Bilingual kUnknownKey{"未知的键 %1", "unknown key %1"};
inline constexpr Bilingual kWrongType{"%1 的值类型不对", "the value of %1 is of the wrong type"};
inline constexpr Bilingual kMissingKey{"缺少键 %1", "missing key %1"};
inline constexpr Bilingual kBadValue{"取值无效：%1", "bad value: %1"};
inline constexpr Bilingual kBadPattern{"正则表达式无法编译：%1", "the regular expression does not compile: %1"};
// Only %1 is replaced, so the dollar sign and braces stay in the message: a detail of "token"
// reads "${token}". The detail should therefore be the bare name. This is a problem of the suite
// file; kVariableWithoutValue is its counterpart for a step already being run.
inline constexpr Bilingual kUnknownVariable{"变量 ${%1} 没有被之前的步骤捕获",
                                            "the variable ${%1} is captured by no earlier step"};
inline constexpr Bilingual kNoSteps{"没有步骤", "no steps"};
inline constexpr Bilingual kKeyNotText{"键必须是文本", "a key must be text"};
inline constexpr Bilingual kDuplicateKey{"键 %1 出现了两次", "the key %1 is given twice"};
// Differs from kTooLarge in what is measured: a file may be small itself and still pass the limit
// once each alias counts as the content it refers to.
inline constexpr Bilingual kExpandsTooFar{"展开别名后套件超过 %1 字节",
                                          "with its aliases followed, the suite holds more than %1 bytes"};
inline constexpr Bilingual kTooManySteps{"步骤超过 %1 个", "more than %1 steps"};
// %1 stands for all the competing keys together, so the detail has to be a phrase that lists them,
// not a single key.
inline constexpr Bilingual kEitherKey{"%1 只能给一个", "only one of %1 may be given"};
// Two digits make one byte, so "0a1f" is two bytes, while "0a1" leaves a digit without its pair.
inline constexpr Bilingual kNotHex{"%1 应当是成对的十六进制数字", "%1 must be hex digits, two a byte"};
// Of the texts problemText can return, this is the only one that uses %2, and so the only one that
// shows the error's limit: %1 names the value and %2 is the limit.
inline constexpr Bilingual kTooLong{"%1 超过 %2 字节", "%1 holds more than %2 bytes"};
// Says that the suite file's own volatile list names a field the reply lacks. The --volatile
// option has its own text, kVolatileUnknown, which speaks of the replies of all steps.
inline constexpr Bilingual kUnknownField{"volatile：应答中没有字段 %1", "volatile: the reply has no field %1"};
inline constexpr Bilingual kCaptureUnmatched{"捕获 %1 在应答中没有匹配", "the capture %1 did not match the reply"};
inline constexpr Bilingual kVariableWithoutValue{"变量 ${%1} 没有值（捕获它的步骤失败了）",
                                                 "the variable ${%1} has no value (the step that captures it failed)"};
// Also used inside kNotRunBecause, so it has to read well after "not run: " as well as alone.
inline constexpr Bilingual kUnreachable{"无法连接目标", "the target could not be reached"};
inline constexpr Bilingual kFieldsDoNotFit{"请求字段不符合命令格式，没有发送：%1",
                                           "the request's fields do not fit the command's layout, nothing sent: %1"};
inline constexpr Bilingual kPassed{"通过", "PASS"};
inline constexpr Bilingual kFailed{"失败", "FAIL"};
inline constexpr Bilingual kNotRun{"未运行", "NOT RUN"};
inline constexpr Bilingual kSummary{"%1 项通过，%2 项失败", "%1 passed, %2 failed"};
// Joined directly onto kSummary, so it brings its own separator: a comma and a space in English, a
// full-width comma in Chinese. %2 is the word from StopWord.
inline constexpr Bilingual kSkipped{"，%1 项跳过（%2）", ", %1 skipped (%2)"};
// Stands alone as the reason for a step not run, and also goes inside the brackets of kSkipped and
// kRunsCut, so it must stay a bare word with no punctuation.
inline constexpr Bilingual kInterrupted{"已中断", "interrupted"};
inline constexpr Bilingual kNotRunFailFast{"未运行：--fail-fast 在第一个失败的步骤处停止了运行",
                                           "not run: --fail-fast stopped the run at the first failed step"};
inline constexpr Bilingual kNotRunBecause{"未运行：%1", "not run: %1"};
inline constexpr Bilingual kRuns{"%1 次运行：%2 次通过，%3 次失败", "%1 runs: %2 passed, %3 failed"};
// Joined directly onto kRuns, hence the leading space in English. The values are the stop word,
// the runs planned and the runs made, in that order; the Chinese names the planned count first and
// the English the made count, so 4 of 10 is "after 4 of 10" with %2 as 10 and %3 as 4.
inline constexpr Bilingual kRunsCut{"（%1：%2 次中运行了 %3 次）", " (%1 after %3 of %2)"};
inline constexpr Bilingual kRunsFailed{"%2 次运行中 %1 次失败", "%1 of %2 runs failed"};
// Names both ways to give the address, since the check behind it looks at the target it is handed,
// where neither has supplied one.
inline constexpr Bilingual kNoAddress{"没有目标地址：在套件的 target 中写 address，或用 --address 给出",
                                      "no target address: give address in the suite's target, or --address"};
inline constexpr Bilingual kPassFileWithoutKey{
    "口令文件（--key-pass-file 或 target.tls.key_pass_file）需要私钥：用 --key 或在套件的 target.tls 中写 key",
    "a passphrase file (--key-pass-file or target.tls.key_pass_file) needs a key: give --key, or key in "
    "the suite's target.tls"};
inline constexpr Bilingual kRecordingTooLarge{
    "%1：录制结果大于 %2 MiB，套件不能这么大，未写入",
    "%1: not written, the recording is larger than %2 MiB, more than a suite may be"};
inline constexpr Bilingual kRecordingEmpty{"%1：没有步骤得到完整的应答，未写入录制结果",
                                           "%1: not written, no step got a complete reply"};
inline constexpr Bilingual kRecordingUnreadable{"%1：录制结果读回时与运行不符，未写入：%2",
                                                "%1: not written, the recording does not load back as run: %2"};
// %2, the recorded length, appears twice: once as how the recording was made and once as the
// reason it cannot change, since its replies were cut at that length.
inline constexpr Bilingual kRecordedHeader{
    "%1：这是用报文头长度 %2 录制的测试集，不能用 --header %3 运行（它的应答按 %2 切分）",
    "%1: a recording made with header length %2 cannot be run with --header %3 (its replies are cut at %2)"};
inline constexpr Bilingual kVolatileUnknown{"--volatile %1：没有步骤的应答有这个字段",
                                            "--volatile %1: no step's reply has such a field"};
// %1 is a step here, while the other recording texts begin with the file.
inline constexpr Bilingual kRecordingRequestChanged{"步骤 %1 的请求读回后不是发送的字节",
                                                    "the request of step %1 does not load back as the bytes sent"};
inline constexpr Bilingual kNoYaml{
    "%1：这个版本不读 YAML 或 JSON 套件（构建时没有 yaml-cpp），只读每行一个请求的文本",
    "%1: this build reads no YAML or JSON suite (built without yaml-cpp), only text of one request a "
    "line"};

// The array takes its element type and its size from the list, so no count needs updating. Nothing
// ties it to the constants above, though: a new text left out here still compiles and is simply
// missed by code that goes through kAll.
inline constexpr std::array kAll{kUnreadable,
                                 kTooLarge,
                                 kSyntax,
                                 kNotAMap,
                                 kUnknownKey,
                                 kWrongType,
                                 kMissingKey,
                                 kBadValue,
                                 kBadPattern,
                                 kUnknownVariable,
                                 kNoSteps,
                                 kKeyNotText,
                                 kDuplicateKey,
                                 kExpandsTooFar,
                                 kTooManySteps,
                                 kEitherKey,
                                 kNotHex,
                                 kTooLong,
                                 kUnknownField,
                                 kCaptureUnmatched,
                                 kVariableWithoutValue,
                                 kUnreachable,
                                 kFieldsDoNotFit,
                                 kPassed,
                                 kFailed,
                                 kNotRun,
                                 kSummary,
                                 kSkipped,
                                 kInterrupted,
                                 kNotRunFailFast,
                                 kNotRunBecause,
                                 kRuns,
                                 kRunsCut,
                                 kRunsFailed,
                                 kNoAddress,
                                 kPassFileWithoutKey,
                                 kRecordingTooLarge,
                                 kRecordingEmpty,
                                 kRecordingUnreadable,
                                 kRecordedHeader,
                                 kVolatileUnknown,
                                 kRecordingRequestChanged,
                                 kNoYaml};

} // namespace vaultcheck::cli::suite_run

#endif
