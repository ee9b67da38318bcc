// vaultcheck-cli compare SUITE --against B: the suite against two HSMs.
#ifndef VAULTCHECK_CLI_COMPARE_COMMAND_H
#define VAULTCHECK_CLI_COMPARE_COMMAND_H

namespace vaultcheck::cli {

// argv starts at "compare"; the exit status.
int RunCompareCommand(int argc, const char* const* argv);

} // namespace vaultcheck::cli

#endif
