/*
 * Reads figures for a process out of Linux's /proc, and tells whether the build has
 * AddressSanitizer on. Each figure is a snapshot, read afresh on every call. A missing process
 * gives -1 from the first two functions, while cpuSeconds() needs one that still has its stat
 * entry.
 */
#include "process_status.h"

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

long statusKiB(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        // Reading word by word leaves a label such as "VmRSS:" in key with its number next; the
        // rest of any other line is skipped.
        if (key == field + ":") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

int descriptorCount(pid_t pid)
{
    DIR* dir = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (dir == nullptr) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Leaves out "." and "..". Asked about the calling process, the count includes the
        // descriptor opendir() itself holds.
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(dir);
    return count;
}

double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name may hold blanks; the fields count from its end.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // The text after the bracket begins at field 3; fields 14 and 15 are user and system time in
    // clock ticks. At 100 ticks a second, 150 and 50 give 2.0 seconds.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) {
            user = std::stoull(field);
        } else if (i == 15) {
            system = std::stoull(field);
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace testsupport
