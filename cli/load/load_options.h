// Load mode's own options (beside --repeat and --duration, which choose
// it) and what it refuses: its options in a single exchange, and in load
// mode what they need of the rest of the command line.
#ifndef VAULTCHECK_CLI_LOAD_OPTIONS_H
#define VAULTCHECK_CLI_LOAD_OPTIONS_H

#include <string_view>

#include "options/exchange_flags.h"
#include "options/option_words.h"

namespace CLI {
class App;
} // namespace CLI

namespace vaultcheck::cli {

struct Options;

// The options that mean something in load mode only.
inline constexpr std::string_view kLoadOnlyFlags[] = {flags::kConcurrency,   flags::kRate,       flags::kPipeline,
                                                      flags::kThreads,       flags::kConnection, flags::kWarmup,
                                                      flags::kMinRateRatio,  flags::kHistogram,  flags::kPlot,
                                                      flags::kMaxUnexpected, flags::kThreshold};

void AddLoadOptions(CLI::App& app, Options& options, const OptionWords& say);

// A single exchange: the first load option given, refused by its name.
void RefuseLoadOptions(const CLI::App& app);

// Load mode: --max-unexpected and an unexpected-replies threshold need an
// expectation, and the single exchange's own options are refused.
void RefuseInLoadMode(const CLI::App& app, const Options& options);

} // namespace vaultcheck::cli

#endif
