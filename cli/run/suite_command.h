// vaultcheck-cli run SUITE: loads the suite, makes its exchanges against
// the target, prints a line per step and a summary, and writes the JUnit
// report and the recorded suite when asked.
#ifndef VAULTCHECK_CLI_SUITE_COMMAND_H
#define VAULTCHECK_CLI_SUITE_COMMAND_H

namespace vaultcheck::cli {

// argv starts at "run". The exit status: 0 every step passed, 8 one did
// not, 1 the suite or the options could not be used, the outcome's own
// status when the target could not be reached at all.
int RunSuiteCommand(int argc, const char* const* argv);

} // namespace vaultcheck::cli

#endif
