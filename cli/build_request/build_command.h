// vaultcheck-cli build: a RACAL request built from named fields by the
// commands file and printed, the commands listed, or a command's fields.
#ifndef VAULTCHECK_CLI_BUILD_COMMAND_H
#define VAULTCHECK_CLI_BUILD_COMMAND_H

namespace vaultcheck::cli {

// argv[1] is "build". The exit status: 0, kBadArguments for options or
// fields that do not fit, kOutputNotWritten.
int RunBuildCommand(int argc, const char* const* argv);

} // namespace vaultcheck::cli

#endif
