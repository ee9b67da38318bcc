// A comparison as lines of text: a table with a line per step (name, A's
// verdict, B's, same or different, A's p50, B's, B/A) and what differs
// under it, then a summary line.
#ifndef VAULTCHECK_CLI_COMPARE_TABLE_H
#define VAULTCHECK_CLI_COMPARE_TABLE_H

#include <string>

#include "command_table.h"
#include "compare/compare_verdict.h"
#include "suite_compare.h"

namespace vaultcheck::cli {

std::string CompareTableHead(const CompareFacts& facts);
// The step's line and, where B differs, the lines that say how.
std::string CompareStepLines(const CompareFacts& facts, const ComparedStep& step, const CommandTable* table);
std::string CompareSummaryLine(const CompareFacts& facts, const CompareRun& run);

} // namespace vaultcheck::cli

#endif
