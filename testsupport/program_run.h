// A program run as a shell would run it: its standard output, exit status
// and peak memory, for tests that drive the command line as scripts do.
#ifndef VAULTCHECK_TESTSUPPORT_PROGRAM_RUN_H
#define VAULTCHECK_TESTSUPPORT_PROGRAM_RUN_H

#include <string>

namespace testsupport {

struct ProgramRun {
    std::string out;
    // The exit status, or -1 when a signal ended it.
    int status = -1;
    long peakKiB = 0;
};

// Runs program with arguments (shell words) through /bin/sh, after
// shellPrefix (say "ulimit -n 10; exec "), and waits for it.
ProgramRun runProgram(const std::string& program, const std::string& arguments, const std::string& shellPrefix = {});

} // namespace testsupport

#endif
