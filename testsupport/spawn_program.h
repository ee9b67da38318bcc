// Starting a program the tests watch: its standard output (and standard
// error) on pipes the caller reads.
#ifndef VAULTCHECK_TESTSUPPORT_SPAWN_PROGRAM_H
#define VAULTCHECK_TESTSUPPORT_SPAWN_PROGRAM_H

#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Starts program with args, its standard output on outFd and, when
// errorFd is not -1, its standard error on errorFd; the descriptors in
// closeInChild are closed in the child. The child's pid, or -1.
pid_t SpawnProgram(const std::string& program, const std::vector<std::string>& args, int outFd, int errorFd,
                   std::initializer_list<int> closeInChild);

} // namespace testsupport

#endif
