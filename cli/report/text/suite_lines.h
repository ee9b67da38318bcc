// A suite run as lines of text, as vaultcheck-cli prints it by default: a
// line per run of a step, then the summary line.
#ifndef VAULTCHECK_CLI_SUITE_LINES_H
#define VAULTCHECK_CLI_SUITE_LINES_H

#include <chrono>
#include <string>

#include "command_table.h"
#include "suite_runner.h"

namespace vaultcheck::cli {

// "PASS  name  1.234 ms" with, on failure, the error code and why.
std::string StepLine(const StepResult& step, CommandType type, const CommandTable* table);

// "NOT RUN  name  why" for a step a stop or --fail-fast left unrun.
std::string NotRunLine(const std::string& name, const std::string& why);

// Latency in milliseconds with three decimals.
std::string Milliseconds(std::chrono::microseconds latency);

} // namespace vaultcheck::cli

#endif
