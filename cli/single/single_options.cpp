/*
 * Binds the flags that shape a single exchange's printing to fields of Options, and refuses
 * combinations that make no sense by throwing CLI::ValidationError. Parsing fills the bound
 * fields, so AddReplyOptions goes before it and both refusing functions after it.
 */
#include "single/single_options.h"

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

#include "cli_texts.h"
#include "command_line_words.h"
#include "options/cli_help_texts.h"
#include "options/cli_options.h"
#include "options/exchange_flags.h"
#include "options/option_given.h"

namespace vaultcheck::cli {

// The app keeps references to the fields of options, so that object must outlive the parse.
void AddReplyOptions(CLI::App& app, Options& options, const OptionWords& say)
{
    using namespace flags;
    app.add_flag(Named(kDecode), options.decode, say(help::kDecode));
    app.add_option(Named(kCommands), options.commandsFile, say(help::kCommands))->check(FileName());
    app.add_flag(Named(kVerbose, kVerboseLetter), options.verbose, say(help::kVerbose));
    app.add_flag(Named(kQuiet, kQuietLetter), options.quiet, say(help::kQuiet));
}

void RefuseTraceChoices(const CLI::App& app, const Options& options)
{
    // Goes before the checks on pairs, so in load mode -v with -q is answered with the load mode
    // message.
    for (const std::string_view flag : {flags::kVerbose, flags::kQuiet}) {
        if (options.loadMode() && Given(app, flag)) {
            throw CLI::ValidationError(std::string(flag), std::string(Say(texts::kTraceNotInLoadMode)));
        }
    }
    if (options.verbose && options.quiet) {
        throw CLI::ValidationError(std::string(flags::kQuiet), std::string(Say(texts::kVerboseAndQuiet)));
    }
    if (options.quiet && options.decode) {
        throw CLI::ValidationError(std::string(flags::kQuiet), std::string(Say(texts::kQuietWithDecode)));
    }
}

// Load mode is not tested here, unlike in RefuseTraceChoices: the caller must make sure of it, or
// --decode would be refused for a single exchange too.
void RefuseSingleOnlyInLoadMode(const CLI::App& app, const Options& options)
{
    if (Given(app, flags::kDecode)) {
        throw CLI::ValidationError(std::string(flags::kDecode), std::string(Say(help::kNotInLoadMode)));
    }
    // The commands file builds a request of --command in either mode.
    if (Given(app, flags::kCommands) && options.command.empty()) {
        throw CLI::ValidationError(std::string(flags::kCommands), std::string(Say(help::kNotInLoadMode)));
    }
}

} // namespace vaultcheck::cli
