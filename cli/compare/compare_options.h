// vaultcheck-cli compare SUITE --against B: the command line of the
// compare subcommand. Each side's target options are kept unset unless
// given, as run's are, so the suite's (or B's target file's) fill the rest.
#ifndef VAULTCHECK_CLI_COMPARE_OPTIONS_H
#define VAULTCHECK_CLI_COMPARE_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "run/run_options.h"

namespace vaultcheck::cli {

struct CompareOptions {
    // The suite, side A's target, the type, output, report and commands file.
    RunOptions a;
    // Side B's target options only.
    RunOptions b;
    std::optional<std::string> headerTextA;
    std::optional<std::string> headerTextB;
    std::string againstTarget; // empty: B starts from the suite's target
    std::uint32_t repeat = 1;
    std::optional<double> maxSlowdown;
    std::string plotFile; // empty: none drawn
    bool recorded = false;
};

// argv starts at "compare". The options, or the exit status to end with.
std::variant<CompareOptions, int> ParseCompareOptions(int argc, const char* const* argv);

} // namespace vaultcheck::cli

#endif
