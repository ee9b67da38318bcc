#include "server_process.h"

#include "process_status.h"

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

ServerProcess::ServerProcess(const std::string& program, const std::vector<std::string>& args)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("cannot start " + program);
    }
    output_ = pipeFds[0];
    // The first line that names a loopback port gives the port.
    std::string line;
    char c = 0;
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
    return statusKiB(pid_, "VmHWM");
}

bool ServerProcess::alive() const
{
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
}

} // namespace testsupport
