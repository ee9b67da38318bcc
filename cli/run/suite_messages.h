// The words of a suite run in the process's language: why a suite file
// cannot be run, and why a step failed or was not run.
#ifndef VAULTCHECK_CLI_SUITE_MESSAGES_H
#define VAULTCHECK_CLI_SUITE_MESSAGES_H

#include <cstdint>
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

// "N passed, N failed", and when a stop left runs unmade, "N skipped
// (interrupted)" or "N skipped (--fail-fast)" after it.
std::string SummaryLine(const SuiteRun& run);

// Why the run left runs unmade: "interrupted" or "--fail-fast"; empty
// when it made them all.
std::string StopWord(const SuiteRun& run);

// Why a step of the run was not run, as JUnit's skipped says it; empty when
// it ran (a run of it was sent, or failed on its own).
std::string NotRunReason(const SuiteRun& run, const StepTally& step, const CommandTable* table);

// A repeated step's runs: "N runs: N passed, N failed", and "interrupted
// after N of N" when a stop cut them short.
std::string RunsLine(const SuiteRun& run, const StepTally& step);

// "N of N runs failed"
std::string RunsFailedLine(std::size_t failed, std::size_t runs);

// Other messages of the run subcommand.
std::string NoAddressMessage();
std::string PassFileWithoutKeyMessage();
std::string RecordingTooLargeMessage(const std::string& file);
std::string RecordingEmptyMessage(const std::string& file);
std::string RecordingUnreadableMessage(const std::string& file, const std::string& why);
std::string RecordingRequestChangedMessage(const std::string& step);
std::string NoYamlMessage(const std::string& file);
// A recording run with another header length than it was recorded with.
std::string RecordedHeaderMessage(const std::string& file, std::int32_t recorded, std::int32_t given);
// --volatile naming a field no step's reply has.
std::string VolatileUnknownMessage(const std::string& name);

} // namespace vaultcheck::cli

#endif
