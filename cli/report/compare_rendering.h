// A comparison printed as it goes, in the same three pieces whatever the
// format: what comes before the first step, each step compared, and the
// end. Each format's row says how it prints them.
#ifndef VAULTCHECK_CLI_COMPARE_RENDERING_H
#define VAULTCHECK_CLI_COMPARE_RENDERING_H

#include <string>

#include "command_table.h"
#include "compare/compare_verdict.h"
#include "report/formats.h"
#include "suite_compare.h"

namespace vaultcheck::cli {

struct CompareRendering {
    std::string (*head)(const CompareFacts& facts);
    std::string (*step)(const CompareFacts& facts, const ComparedStep& step, const CommandTable* table);
    std::string (*tail)(const CompareFacts& facts, const CompareRun& run, const CommandTable* table, int exitStatus);
};

CompareRendering CompareRenderingFor(OutputFormat format);

} // namespace vaultcheck::cli

#endif
