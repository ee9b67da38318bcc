// A suite run as vaultcheck-cli prints it: a line per run of a step and a
// summary line, or one JSON object.
#ifndef VAULTCHECK_CLI_SUITE_OUTPUT_H
#define VAULTCHECK_CLI_SUITE_OUTPUT_H

#include <string>

#include "command_table.h"
#include "suite_runner.h"
#include "report/text/trace_render.h"

namespace vaultcheck::cli {

// "PASS  name  1.234 ms" with, on failure, the error code and why.
std::string StepLine(const StepResult& step, CommandType type, const CommandTable* table);

// "NOT RUN  name  why" for a step a stop or --fail-fast left unrun.
std::string NotRunLine(const std::string& name, const std::string& why);

// The JSON object of a run, written as the run goes so that nothing of a
// run is held for it: the head before the first run, an entry for each run
// as it comes (first: the first entry), the counts once the run is over.
// Together one object.
std::string SuiteJsonHead(const std::string& file);
// traced: the framing to render the step's trace by, when JSON carries it.
std::string SuiteJsonStep(const StepResult& step, CommandType type, const CommandTable* table, bool first,
                          const TraceFraming* traced = nullptr);
std::string SuiteJsonNotRun(const std::string& name, const std::string& why, bool first);
std::string SuiteJsonTail(const SuiteRun& run, int exitStatus);

// Latency in milliseconds with three decimals.
std::string Milliseconds(std::chrono::microseconds latency);

} // namespace vaultcheck::cli

#endif
