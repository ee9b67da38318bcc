// vaultcheck-cli [OPTIONS] ADDRESS [REQUEST]: one exchange, or a load run
// when --repeat or --duration is given. The two share one command line,
// whose parse (not a first word) tells them apart, so they are one row of
// the subcommand table.
#ifndef VAULTCHECK_CLI_EXCHANGE_COMMAND_H
#define VAULTCHECK_CLI_EXCHANGE_COMMAND_H

namespace vaultcheck::cli {

// The whole command line; the exit status.
int RunExchangeCommand(int argc, const char* const* argv);

} // namespace vaultcheck::cli

#endif
