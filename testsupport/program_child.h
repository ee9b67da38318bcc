// A program run as a child process that a test can signal while it runs:
// its standard output and standard error collected as they come, its exit
// status at the end.
#ifndef VAULTCHECK_TESTSUPPORT_PROGRAM_CHILD_H
#define VAULTCHECK_TESTSUPPORT_PROGRAM_CHILD_H

#include <chrono>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "program_run.h"

namespace testsupport {

class ProgramChild {
public:
    ProgramChild(const std::string& program, const std::vector<std::string>& args);
    // Kills the child if it still runs.
    ~ProgramChild();
    ProgramChild(const ProgramChild&) = delete;
    ProgramChild& operator=(const ProgramChild&) = delete;

    void signal(int number) const;
    // Waits until standard error holds text, up to limit: whether it does.
    bool waitForError(const std::string& text, std::chrono::milliseconds limit) const;
    // Waits for the child's end, killing it after limit (a hang): its
    // output and exit status (-1 when a signal ended it).
    ProgramRun finish(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string out_;
    mutable std::mutex errorMutex_;
    std::string error_;
    std::thread reader_;
    std::thread errorReader_;
};

} // namespace testsupport

#endif
