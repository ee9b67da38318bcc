// The subcommands of vaultcheck-cli, chosen by the first word of the command
// line. One row a subcommand: its name, what the top-level help says of it
// and the function that runs it with the whole command line. The exchange
// (a single one, or a load run) is the row without a name, chosen when the
// first word names no other: it is the program's own command line.
#ifndef VAULTCHECK_CLI_SUBCOMMANDS_H
#define VAULTCHECK_CLI_SUBCOMMANDS_H

#include <span>
#include <string>
#include <string_view>

#include "language.h"

namespace vaultcheck::cli {

struct Subcommand {
    std::string_view name; // empty: the exchange
    std::string_view usage;
    Bilingual summary;
    int (*run)(int argc, const char* const* argv);
};

// Every subcommand, the named ones in the order the help lists them.
std::span<const Subcommand> Subcommands();

// The row whose name is the first word, or null for a single exchange or a
// load run (whose first word is an option or the address).
const Subcommand* SubcommandNamed(std::string_view word);

// The row the command line chooses: the one its first word names, else the
// exchange's.
const Subcommand& ChosenSubcommand(int argc, const char* const* argv);

// The top-level help's paragraph on the named subcommands, in the
// process's language.
std::string SubcommandsHelp();

} // namespace vaultcheck::cli

#endif
