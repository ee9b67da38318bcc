// The single exchange's own options: --decode, and -v and -q, which say
// how much it prints, with --commands, which --decode reads; and what it
// refuses: -v with -q, -q with --decode, and each of them in load mode.
#ifndef VAULTCHECK_CLI_SINGLE_OPTIONS_H
#define VAULTCHECK_CLI_SINGLE_OPTIONS_H

#include "options/option_words.h"

namespace CLI {
class App;
}

namespace vaultcheck::cli {

struct Options;

void AddReplyOptions(CLI::App& app, Options& options, const OptionWords& say);

// -v and -q ask for opposites, -q and --decode too, and load mode has a
// report instead of either.
void RefuseTraceChoices(const CLI::App& app, const Options& options);

// --decode in load mode, and --commands there unless --command builds the
// request from it.
void RefuseSingleOnlyInLoadMode(const CLI::App& app, const Options& options);

} // namespace vaultcheck::cli

#endif
