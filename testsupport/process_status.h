// What /proc tells of a process: memory, descriptors and processor time,
// for tests that must keep a program's footprint flat or bounded.
#ifndef VAULTCHECK_TESTSUPPORT_PROCESS_STATUS_H
#define VAULTCHECK_TESTSUPPORT_PROCESS_STATUS_H

#include <string>
#include <sys/types.h>

namespace testsupport {

// A field of /proc/<pid>/status in KiB (VmRSS, VmHWM), or -1.
long statusKiB(pid_t pid, const std::string& field);
// Descriptors the process has open, or -1.
int descriptorCount(pid_t pid);
// Processor time the process has used, user and system, in seconds.
double cpuSeconds(pid_t pid);

bool underAddressSanitizer();

} // namespace testsupport

#endif
