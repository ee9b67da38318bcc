/*
 * Starts a program with both output streams on pipes and lets two threads gather them, so the
 * child cannot stall on a full pipe while the test waits. The error text can be searched during
 * the run and is guarded by errorMutex_; out_ has no lock and is read only after its reader is
 * joined. finish() reaps the child and joins both threads, so it may be called once; the
 * destructor calls it if nobody has.
 */
#include "program_child.h"

#include "spawn_program.h"

#include <csignal>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

ProgramChild::ProgramChild(const std::string& program, const std::vector<std::string>& args)
{
    int pipeFds[2];
    int errorFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe");
    }
    if (::pipe(errorFds) != 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw std::runtime_error("pipe");
    }
    // The parent must drop its own write ends after this: while it held one, the readers would
    // never see end of file and finish() would hang in join().
    pid_ = SpawnProgram(program, args, pipeFds[1], errorFds[1], {pipeFds[0], errorFds[0]});
    ::close(pipeFds[1]);
    ::close(errorFds[1]);
    if (pid_ == -1) {
        ::close(pipeFds[0]);
        ::close(errorFds[0]);
        throw std::runtime_error("cannot start " + program);
    }
    reader_ = std::thread([this, fd = pipeFds[0]] {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            out_.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
    });
    errorReader_ = std::thread([this, fd = errorFds[0]] {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            const std::lock_guard lock(errorMutex_);
            error_.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
    });
}

ProgramChild::~ProgramChild()
{
    // A limit of zero kills a child still running at the first check. The threads have to be
    // joined here, as destroying a joinable std::thread terminates the program.
    if (!ended_) {
        finish(std::chrono::milliseconds(0));
    }
}

void ProgramChild::signal(int number) const
{
    ::kill(pid_, number);
}

bool ProgramChild::waitForError(const std::string& text, std::chrono::milliseconds limit) const
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        {
            // The whole text is searched each time, so a match split over two reads is still
            // found. The lock ends before the sleep, letting the reader append.
            const std::lock_guard lock(errorMutex_);
            if (error_.find(text) != std::string::npos) {
                return true;
            }
        }
        // Checked after the search, so even a limit of zero gets one look.
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ProgramRun ProgramChild::finish(std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ended_ = true;
    // Both joins wait for end of file, after which out_ is complete and no longer written.
    reader_.join();
    errorReader_.join();
    ProgramRun run;
    run.out = out_;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace testsupport
