#include "report/json/suite_json.h"

#include <nlohmann/json.hpp>

#include "cause_messages.h"
#include "exchange.h"
#include "report/step_error_code.h"
#include "run/suite_messages.h"

namespace vaultcheck::cli {

namespace {

std::string dumped(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::string SuiteJsonHead(const std::string& file)
{
    return "{\"suite\":" + dumped(file) + ",\"steps\":[";
}

std::string SuiteJsonStep(const StepResult& step, CommandType type, const CommandTable* table, bool first,
                          const TraceFraming* traced)
{
    const char* verdict = step.verdict == StepVerdict::Passed ? "passed"
        : step.verdict == StepVerdict::Failed                 ? "failed"
                                                              : "not_run";
    nlohmann::json out = {{"name", step.name}, {"verdict", verdict}, {"sent", step.sent}};
    if (step.sent) {
        out["request"] = step.request;
        out["latency_ms"] = static_cast<double>(step.latency.count()) / 1000.0;
        out["outcome"] = InfoOf(step.exchange.outcome).name;
        if (CarriesReply(step.exchange.outcome)) {
            out["reply"] = step.exchange.replyText;
            out["reply_hex"] = HexText(step.exchange.raw);
        }
        if (const std::string code = StepErrorCode(step, type); !code.empty()) {
            out["error_code"] = code;
        }
    }
    if (step.verdict != StepVerdict::Passed) {
        out["message"] = StepFailureMessage(step, table);
        if (const std::string_view cause = CauseNameOf(step.exchange); step.sent && !cause.empty()) {
            out["cause"] = cause;
        }
    }
    if (traced != nullptr && step.trace) {
        out["trace"] = RenderTrace(*step.trace, *traced);
    }
    return (first ? "" : ",") + dumped(out);
}

std::string SuiteJsonNotRun(const std::string& name, const std::string& why, bool first)
{
    const nlohmann::json out = {{"name", name}, {"verdict", "not_run"}, {"sent", false}, {"message", why}};
    return (first ? "" : ",") + dumped(out);
}

std::string SuiteJsonTail(const SuiteRun& run, int exitStatus)
{
    const nlohmann::json unreachable =
        run.unreachable ? nlohmann::json(InfoOf(*run.unreachable).name) : nlohmann::json();
    return "],\"passed\":" + std::to_string(run.passed()) + ",\"failed\":" + std::to_string(run.failed()) +
        ",\"skipped\":" + std::to_string(run.skipped()) + ",\"interrupted\":" + (run.interrupted ? "true" : "false") +
        ",\"unreachable\":" + dumped(unreachable) + ",\"exit_status\":" + std::to_string(exitStatus) + "}\n";
}

} // namespace vaultcheck::cli
