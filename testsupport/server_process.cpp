/*
 * Starts a server program, reads its standard output until a line names its loopback port, then
 * leaves the pipe to a thread that discards the rest. A constructor that returns has therefore
 * found the port. The destructor sends SIGTERM, reaps the child and joins the thread before
 * closing the pipe it reads.
 */
#include "server_process.h"

#include "process_status.h"
#include "spawn_program.h"

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

ServerProcess::ServerProcess(const std::string& program, const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe");
    }
    pid_ = SpawnProgram(program, args, pipeFds[1], -1, {pipeFds[0]});
    ::close(pipeFds[1]);
    if (pid_ == -1) {
        ::close(pipeFds[0]);
        throw std::runtime_error("cannot start " + program);
    }
    output_ = pipeFds[0];
    // The first line that names a loopback port gives the port.
    std::string line;
    char c = 0;
    // Also stops at end of output, so a server that exits without naming a port leaves port_ at 0.
    while (port_ == 0 && ::read(output_, &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        const auto at = line.find("127.0.0.1:");
        if (at != std::string::npos) {
            port_ = static_cast<std::uint16_t>(std::stoi(line.substr(at + 10)));
        }
        line.clear();
    }
    if (port_ == 0) {
        throw std::runtime_error(program + " printed no port");
    }
    drain_ = std::thread([fd = output_] {
        char buffer[65536];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
    });
}

ServerProcess::~ServerProcess()
{
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    drain_.join();
    ::close(output_);
}

long ServerProcess::peakKiB() const
{
    // Gives -1 once the child has ended, as a zombie's status has no memory fields.
    return statusKiB(pid_, "VmHWM");
}

bool ServerProcess::alive() const
{
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
}

} // namespace testsupport
