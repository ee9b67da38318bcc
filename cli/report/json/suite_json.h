// A suite run as one JSON object, written as the run goes so that nothing
// of a run is held for it: the head before the first run, an entry for
// each run as it comes (first: the first entry), the counts once the run
// is over. Together one object.
#ifndef VAULTCHECK_CLI_SUITE_JSON_H
#define VAULTCHECK_CLI_SUITE_JSON_H

#include <string>

#include "command_table.h"
#include "report/text/trace_render.h"
#include "suite_runner.h"

namespace vaultcheck::cli {

std::string SuiteJsonHead(const std::string& file);
// traced: the framing to render the step's trace by, when JSON carries it.
std::string SuiteJsonStep(const StepResult& step, CommandType type, const CommandTable* table, bool first,
                          const TraceFraming* traced = nullptr);
std::string SuiteJsonNotRun(const std::string& name, const std::string& why, bool first);
std::string SuiteJsonTail(const SuiteRun& run, int exitStatus);

} // namespace vaultcheck::cli

#endif
