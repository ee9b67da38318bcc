// A comparison as one SVG picture: both sides' latency by percentile, one
// curve over the other, and each step's p50 as two bars side by side, under
// a title naming both targets.
#ifndef VAULTCHECK_CLI_COMPARE_PLOT_H
#define VAULTCHECK_CLI_COMPARE_PLOT_H

#include <string>

#include "compare/compare_verdict.h"

namespace vaultcheck::cli {

std::string ComparePlotSvg(const CompareFacts& facts, const CompareRun& run);

} // namespace vaultcheck::cli

#endif
