// A command line option that takes a length of time in any of the forms
// duration_text.h reads (500ms, 0.5, 2s), as every time option of
// vaultcheck-cli does, in single, load and run mode alike.
#ifndef VAULTCHECK_CLI_DURATION_OPTION_H
#define VAULTCHECK_CLI_DURATION_OPTION_H

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

#include "language.h"
#include "wire_limits.h"

namespace vaultcheck::cli {

// The seconds it may be, and how its help and refusal show that span.
struct DurationRange {
    double least;
    double most;
    Bilingual shown; // the range as a refusal says it
};

// A reply or connect limit: 0 (as long as the system waits) to 2,000,000 s.
inline constexpr DurationRange kLimitRange{0, kTimeLimitMostSeconds, {"0到2000000s", "0 to 2000000s"}};

// flag's value as seconds, handed to take; anything else, or outside
// range, is refused with the option named.
CLI::Option* AddDurationOption(CLI::App& app, const std::string& flag, std::function<void(double)> take,
                               DurationRange range, const std::string& help);

} // namespace vaultcheck::cli

#endif
