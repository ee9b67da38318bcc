// A comparison as JUnit XML: a testcase per step, failing where B differs
// from A or is slower than --max-slowdown allows, the lines the table
// prints under the step saying how.
#ifndef VAULTCHECK_CLI_COMPARE_JUNIT_H
#define VAULTCHECK_CLI_COMPARE_JUNIT_H

#include <string>

#include "command_table.h"
#include "compare/compare_verdict.h"
#include "suite_compare.h"

namespace vaultcheck::cli {

std::string CompareJunit(const CompareFacts& facts, const CompareRun& run, const CommandTable* table);

} // namespace vaultcheck::cli

#endif
