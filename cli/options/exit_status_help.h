// The help's table of exit statuses, built only when the help is printed.
#ifndef VAULTCHECK_CLI_EXIT_STATUS_HELP_H
#define VAULTCHECK_CLI_EXIT_STATUS_HELP_H

#include <string>

namespace vaultcheck::cli {

// One line per exit status, in order; outcomes that share a status share
// its line. English wraps at a blank; Chinese, which has none, keeps each
// status on one line.
std::string ExitStatusHelp();

} // namespace vaultcheck::cli

#endif
