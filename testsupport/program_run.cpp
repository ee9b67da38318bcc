/*
 * Runs a command line through popen(), gathers its standard output until end of file, then takes
 * the exit status and a peak memory figure.
 */
#include "program_run.h"

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>

namespace testsupport {

ProgramRun runProgram(const std::string& program, const std::string& arguments, const std::string& shellPrefix)
{
    // The quotes keep a program path with blanks in one word, while arguments stay bare for the
    // shell to split.
    const std::string command = shellPrefix + "'" + program + "' " + arguments;
    ProgramRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    // This is the largest peak among all children waited for so far, in KiB on Linux.
    result.peakKiB = children.ru_maxrss;
    return result;
}

} // namespace testsupport
