// A comparison as one JSON object: both targets, each step's verdicts,
// latency and first difference, and the totals.
#ifndef VAULTCHECK_CLI_COMPARE_JSON_H
#define VAULTCHECK_CLI_COMPARE_JSON_H

#include <string>

#include "command_table.h"
#include "compare/compare_verdict.h"
#include "suite_compare.h"

namespace vaultcheck::cli {

std::string CompareJson(const CompareFacts& facts, const CompareRun& run, const CommandTable* table, int exitStatus);

} // namespace vaultcheck::cli

#endif
