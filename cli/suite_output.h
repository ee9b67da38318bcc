// A suite run as vaultcheck-cli prints it: a line per step and a summary
// line, or one JSON object.
#ifndef VAULTCHECK_CLI_SUITE_OUTPUT_H
#define VAULTCHECK_CLI_SUITE_OUTPUT_H

#include <string>

#include "command_table.h"
#include "suite_runner.h"

namespace vaultcheck::cli {

// "PASS  name  1.234 ms" with, on failure, the error code and why.
std::string StepLine(const StepResult& step, CommandType type, const CommandTable* table);

std::string SuiteRunJson(const std::string& file, const SuiteRun& run, CommandType type, const CommandTable* table,
                         int exitStatus);

// Latency in milliseconds with three decimals.
std::string Milliseconds(std::chrono::microseconds latency);

} // namespace vaultcheck::cli

#endif
