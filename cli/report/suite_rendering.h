// A suite run printed as it goes, in the same four pieces whatever the
// format: what comes before the first step, each run of a step, each step
// left unrun, and the end. Each format's row says how it prints them.
#ifndef VAULTCHECK_CLI_SUITE_RENDERING_H
#define VAULTCHECK_CLI_SUITE_RENDERING_H

#include <string>

#include "command_table.h"
#include "report/formats.h"
#include "report/text/trace_render.h"
#include "suite_runner.h"

namespace vaultcheck::cli {

// What a step's piece is printed with beside the step.
struct SuiteStepShown {
    CommandType type = CommandType::Racal;
    const CommandTable* table = nullptr;
    bool first = true;                    // no entry printed before it
    const TraceFraming* traced = nullptr; // the framing of a trace the format carries
    bool quiet = false;                   // passed steps left out where the format leaves them out
};

struct SuiteRendering {
    std::string (*head)(const std::string& suite);
    std::string (*step)(const StepResult& step, const SuiteStepShown& shown);
    std::string (*notRun)(const std::string& name, const std::string& why, bool first);
    std::string (*tail)(const SuiteRun& run, int exitStatus);
};

SuiteRendering SuiteRenderingFor(OutputFormat format);

} // namespace vaultcheck::cli

#endif
