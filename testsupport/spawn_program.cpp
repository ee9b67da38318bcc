/*
 * Starts a child through posix_spawn() with its output redirected to the caller's descriptors and
 * the parent's environment passed on.
 */
#include "spawn_program.h"

#include <spawn.h>

extern char** environ;

namespace testsupport {

pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args, int outFd, int errorFd,
                   std::initializer_list<int> closeInChild)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order added: the pipes are copied onto 1 and 2 before
    // the unwanted descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (errorFd != -1) {
        posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    }
    for (const int fd : closeInChild) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    // The pointers borrow from program and args, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Failure comes back as an error number, and program is taken as a path, with no PATH search.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

} // namespace testsupport
