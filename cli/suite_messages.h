// The words of a suite run in the process's language: why a suite file
// cannot be run, and why a step failed or was not run.
#ifndef VAULTCHECK_CLI_SUITE_MESSAGES_H
#define VAULTCHECK_CLI_SUITE_MESSAGES_H

#include <string>

#include "command_table.h"
#include "suite.h"
#include "suite_runner.h"

namespace vaultcheck::cli {

// "FILE:LINE:COLUMN: why" (the location as far as it is known).
std::string SuiteErrorMessage(const std::string& file, const SuiteError& error);

// Empty for a step that passed. table: for error meanings; may be null.
std::string StepFailureMessage(const StepResult& step, const CommandTable* table);

// PASS, FAIL or NOT RUN.
std::string VerdictWord(StepVerdict verdict);

// "N passed, N failed"
std::string SummaryLine(std::size_t passed, std::size_t failed);

// Other messages of the run subcommand.
std::string NoAddressMessage();
std::string PassFileWithoutKeyMessage();
std::string RecordingTooLargeMessage(const std::string& file);
std::string NoYamlMessage(const std::string& file);

} // namespace vaultcheck::cli

#endif
