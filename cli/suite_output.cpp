/*
 * Turns the results of a suite run into what is printed: a text line for one step, or a JSON
 * document for the whole run. Both forms take the error code from errorCodeOf and the failure
 * wording from StepFailureMessage, so they agree on why a step failed. Nothing is written here;
 * the strings go back to the caller.
 */
#include "suite_output.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cause_messages.h"
#include "expectation_messages.h"
#include "suite_messages.h"

namespace vaultcheck::cli {

std::string Milliseconds(std::chrono::microseconds latency)
{
    // Microseconds divided by 1000 keep their precision in three decimals: 1234 gives "1.234", and
    // 50 gives "0.050".
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(latency.count()) / 1000.0);
    return text;
}

namespace {

// Empty unless a RACAL step was sent and its outcome carries a reply; sent is tested before the
// exchange is looked at. Callers take empty as "no code to show".
std::string errorCodeOf(const StepResult& step, CommandType type)
{
    return type == CommandType::Racal && step.sent && CarriesReply(step.exchange.outcome)
        ? ErrorCodeOf(step.exchange.replyText)
        : std::string();
}

} // namespace

std::string StepLine(const StepResult& step, CommandType type, const CommandTable* table)
{
    std::string line = VerdictWord(step.verdict) + "  " + step.name;
    if (step.sent) {
        line += "  " + Milliseconds(step.latency) + " ms";
    }
    // A passed step ends after its latency, even when its reply held an error code; the JSON form
    // gives that code as well.
    if (step.verdict != StepVerdict::Passed) {
        if (const std::string code = errorCodeOf(step, type); !code.empty()) {
            line += "  [" + PeerTextInMessage(code) + "]";
        }
        line += "  " + StepFailureMessage(step, table);
    }
    return line + "\n";
}

std::string SuiteRunJson(const std::string& file, const SuiteRun& run, CommandType type, const CommandTable* table,
                         int exitStatus)
{
    nlohmann::json steps = nlohmann::json::array();
    for (const StepResult& step : run.steps) {
        const char* verdict = step.verdict == StepVerdict::Passed ? "passed"
            : step.verdict == StepVerdict::Failed                 ? "failed"
                                                                  : "not_run";
        nlohmann::json out = {{"name", step.name}, {"verdict", verdict}, {"sent", step.sent}};
        // A step that was not sent has no request, latency or outcome members at all, so readers
        // must test "sent" first.
        if (step.sent) {
            out["request"] = step.request;
            out["latency_ms"] = static_cast<double>(step.latency.count()) / 1000.0;
            out["outcome"] = InfoOf(step.exchange.outcome).name;
            if (CarriesReply(step.exchange.outcome)) {
                out["reply"] = step.exchange.replyText;
                out["reply_hex"] = HexText(step.exchange.raw);
            }
            if (const std::string code = errorCodeOf(step, type); !code.empty()) {
                out["error_code"] = code;
            }
        }
        if (step.verdict != StepVerdict::Passed) {
            out["message"] = StepFailureMessage(step, table);
            // The name is looked up for unsent steps too, but is written just for a step that was
            // sent.
            if (const std::string_view cause = CauseNameOf(step.exchange); step.sent && !cause.empty()) {
                out["cause"] = cause;
            }
        }
        steps.push_back(std::move(out));
    }
    // "unreachable" is always present: null when the run has no such outcome, else the outcome's
    // name.
    const nlohmann::json out = {{"suite", file},
                                {"passed", run.passed()},
                                {"failed", run.failed()},
                                {"unreachable", run.unreachable ? nlohmann::json(InfoOf(*run.unreachable).name)
                                                                : nlohmann::json()},
                                {"exit_status", exitStatus},
                                {"steps", steps}};
    // Invalid UTF-8 in a reply becomes U+FFFD, where the default handler would throw; "reply_hex"
    // still has the raw bytes. The indent of -1 keeps the object on one line.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace vaultcheck::cli
