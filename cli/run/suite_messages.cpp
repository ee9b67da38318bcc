#include "run/suite_messages.h"

#include "cause_messages.h"
#include "exchange/expectation_messages.h"
#include "field_rules.h"
#include "language.h"
#include "result_messages.h"
#include "suite_size.h"

namespace vaultcheck::cli {

namespace {

using fieldrules::Said;

Bilingual problemText(SuiteProblem problem)
{
    switch (problem) {
    case SuiteProblem::Unreadable:
        return {"无法读取：%1", "cannot be read: %1"};
    case SuiteProblem::TooLarge:
        return {"文件太大：超过 %1 字节", "too large: more than %1 bytes"};
    case SuiteProblem::Syntax:
        return {"语法错误：%1", "syntax error: %1"};
    case SuiteProblem::NotAMap:
        return {"%1 应当是映射（键: 值）", "%1 must be a map (key: value)"};
    case SuiteProblem::UnknownKey:
        return {"未知的键 %1", "unknown key %1"};
    case SuiteProblem::WrongType:
        return {"%1 的值类型不对", "the value of %1 is of the wrong type"};
    case SuiteProblem::MissingKey:
        return {"缺少键 %1", "missing key %1"};
    case SuiteProblem::BadValue:
        return {"取值无效：%1", "bad value: %1"};
    case SuiteProblem::BadPattern:
        return {"正则表达式无法编译：%1", "the regular expression does not compile: %1"};
    case SuiteProblem::UnknownVariable:
        return {"变量 ${%1} 没有被之前的步骤捕获", "the variable ${%1} is captured by no earlier step"};
    case SuiteProblem::NoSteps:
        return {"没有步骤", "no steps"};
    case SuiteProblem::KeyNotText:
        return {"键必须是文本", "a key must be text"};
    case SuiteProblem::DuplicateKey:
        return {"键 %1 出现了两次", "the key %1 is given twice"};
    case SuiteProblem::ExpandsTooFar:
        return {"展开别名后套件超过 %1 字节", "with its aliases followed, the suite holds more than %1 bytes"};
    case SuiteProblem::TooManySteps:
        return {"步骤超过 %1 个", "more than %1 steps"};
    case SuiteProblem::EitherKey:
        return {"%1 只能给一个", "only one of %1 may be given"};
    case SuiteProblem::NotHex:
        return {"%1 应当是成对的十六进制数字", "%1 must be hex digits, two a byte"};
    case SuiteProblem::TooLong:
        return {"%1 超过 %2 字节", "%1 holds more than %2 bytes"};
    case SuiteProblem::UnknownField:
        return {"volatile：应答中没有字段 %1", "volatile: the reply has no field %1"};
    }
    return {"", ""};
}

} // namespace

std::string SuiteErrorMessage(const std::string& file, const SuiteError& error)
{
    std::string where = file;
    if (error.line > 0) {
        where += ":" + std::to_string(error.line);
        if (error.column > 0) {
            where += ":" + std::to_string(error.column);
        }
    }
    return where + ": " + Said(problemText(error.problem), {error.detail, error.limit});
}

std::string StepFailureMessage(const StepResult& step, const CommandTable* table)
{
    switch (step.failure) {
    case StepFailure::None:
        return {};
    case StepFailure::Outcome: {
        const std::string message = ExchangeMessage(step.exchange, ProcessLanguage());
        if (!message.empty()) {
            return message;
        }
        return step.exchange.outcome == Outcome::Refused ? step.exchange.refusal
                                                          : std::string(InfoOf(step.exchange.outcome).help);
    }
    case StepFailure::Expectation:
        return step.miss ? DescribeMiss(*step.miss, table) : std::string();
    case StepFailure::Capture:
        return Said({"捕获 %1 在应答中没有匹配", "the capture %1 did not match the reply"}, {step.variable});
    case StepFailure::MissingVariable:
        return Said({"变量 ${%1} 没有值（捕获它的步骤失败了）",
                     "the variable ${%1} has no value (the step that captures it failed)"},
                    {step.variable});
    case StepFailure::Unreachable:
        return Said({"无法连接目标", "the target could not be reached"});
    case StepFailure::Fields:
        return Said({"请求字段不符合命令格式，没有发送：%1", "the request's fields do not fit the command's layout, nothing sent: %1"},
                    {step.refusal});
    }
    return {};
}

std::string VerdictWord(StepVerdict verdict)
{
    switch (verdict) {
    case StepVerdict::Passed:
        return Said({"通过", "PASS"});
    case StepVerdict::Failed:
        return Said({"失败", "FAIL"});
    case StepVerdict::NotRun:
        return Said({"未运行", "NOT RUN"});
    }
    return {};
}

std::string SummaryLine(const SuiteRun& run)
{
    std::string line = Said({"%1 项通过，%2 项失败", "%1 passed, %2 failed"},
                            {std::to_string(run.passed()), std::to_string(run.failed())});
    if (const std::string why = StopWord(run); !why.empty()) {
        line += Said({"，%1 项跳过（%2）", ", %1 skipped (%2)"}, {std::to_string(run.skipped()), why});
    }
    return line;
}

std::string StopWord(const SuiteRun& run)
{
    if (run.interrupted) {
        return Said({"已中断", "interrupted"});
    }
    return run.stoppedAtFailure ? std::string("--fail-fast") : std::string();
}

std::string NotRunReason(const SuiteRun& run, const StepTally& step, const CommandTable* table)
{
    if (step.runs == 0) {
        return run.interrupted ? StopWord(run)
                               : Said({"未运行：--fail-fast 在第一个失败的步骤处停止了运行",
                                       "not run: --fail-fast stopped the run at the first failed step"});
    }
    // Every run of it left unsent for a reason of the run's: a capture an
    // earlier step did not make, a target never reached.
    const bool noneSent = step.passed == 0 && step.firstFailure && step.firstFailure->verdict == StepVerdict::NotRun;
    if (!noneSent) {
        return {};
    }
    return Said({"未运行：%1", "not run: %1"}, {StepFailureMessage(*step.firstFailure, table)});
}

std::string RunsLine(const SuiteRun& run, const StepTally& step)
{
    std::string line = Said({"%1 次运行：%2 次通过，%3 次失败", "%1 runs: %2 passed, %3 failed"},
                            {std::to_string(step.runs), std::to_string(step.passed), std::to_string(step.failed())});
    if (step.runs < step.planned) {
        line += Said({"（%1：%2 次中运行了 %3 次）", " (%1 after %3 of %2)"},
                     {StopWord(run), std::to_string(step.planned), std::to_string(step.runs)});
    }
    return line;
}

std::string RunsFailedLine(std::size_t failed, std::size_t runs)
{
    return Said({"%2 次运行中 %1 次失败", "%1 of %2 runs failed"},
                {std::to_string(failed), std::to_string(runs)});
}

std::string NoAddressMessage()
{
    return Said({"没有目标地址：在套件的 target 中写 address，或用 --address 给出",
                 "no target address: give address in the suite's target, or --address"});
}

std::string PassFileWithoutKeyMessage()
{
    return Said({"口令文件（--key-pass-file 或 target.tls.key_pass_file）需要私钥：用 --key 或在套件的 target.tls 中写 key",
                 "a passphrase file (--key-pass-file or target.tls.key_pass_file) needs a key: give --key, or key in "
                 "the suite's target.tls"});
}

std::string RecordingTooLargeMessage(const std::string& file)
{
    return Said({"%1：录制结果大于 %2 MiB，套件不能这么大，未写入",
                 "%1: not written, the recording is larger than %2 MiB, more than a suite may be"},
                {file, std::to_string(kMaxSuiteBytes / (1024 * 1024))});
}

std::string RecordingEmptyMessage(const std::string& file)
{
    return Said({"%1：没有步骤得到完整的应答，未写入录制结果", "%1: not written, no step got a complete reply"}, {file});
}

std::string RecordingUnreadableMessage(const std::string& file, const std::string& why)
{
    return Said({"%1：录制结果读回时与运行不符，未写入：%2", "%1: not written, the recording does not load back as run: %2"},
                {file, why});
}

std::string RecordedHeaderMessage(const std::string& file, std::int32_t recorded, std::int32_t given)
{
    return Said({"%1：这是用报文头长度 %2 录制的测试集，不能用 --header %3 运行（它的应答按 %2 切分）",
                 "%1: a recording made with header length %2 cannot be run with --header %3 (its replies are cut at %2)"},
                {file, std::to_string(recorded), std::to_string(given)});
}

std::string VolatileUnknownMessage(const std::string& name)
{
    return Said({"--volatile %1：没有步骤的应答有这个字段", "--volatile %1: no step's reply has such a field"}, {name});
}

std::string RecordingRequestChangedMessage(const std::string& step)
{
    return Said({"步骤 %1 的请求读回后不是发送的字节", "the request of step %1 does not load back as the bytes sent"},
                {step});
}

std::string NoYamlMessage(const std::string& file)
{
    return Said({"%1：这个版本不读 YAML 或 JSON 套件（构建时没有 yaml-cpp），只读每行一个请求的文本",
                 "%1: this build reads no YAML or JSON suite (built without yaml-cpp), only text of one request a "
                 "line"},
                {file});
}

} // namespace vaultcheck::cli
