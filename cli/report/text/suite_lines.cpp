#include "report/text/suite_lines.h"

#include <cstdio>

#include "cause_messages.h"
#include "exchange/expectation_messages.h"
#include "report/step_error_code.h"
#include "run/suite_messages.h"

namespace vaultcheck::cli {

std::string Milliseconds(std::chrono::microseconds latency)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(latency.count()) / 1000.0);
    return text;
}

std::string StepLine(const StepResult& step, CommandType type, const CommandTable* table)
{
    std::string line = VerdictWord(step.verdict) + "  " + step.name;
    if (step.sent) {
        line += "  " + Milliseconds(step.latency) + " ms";
    }
    if (step.verdict != StepVerdict::Passed) {
        if (const std::string code = StepErrorCode(step, type); !code.empty()) {
            line += "  [" + PeerTextInMessage(code) + "]";
        }
        line += "  " + StepFailureMessage(step, table);
    }
    return line + "\n";
}

std::string NotRunLine(const std::string& name, const std::string& why)
{
    return VerdictWord(StepVerdict::NotRun) + "  " + name + "  " + why + "\n";
}

} // namespace vaultcheck::cli
