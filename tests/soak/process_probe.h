// Figures of this process that a soak must keep flat.
#ifndef VAULTCHECK_TESTS_PROCESS_PROBE_H
#define VAULTCHECK_TESTS_PROCESS_PROBE_H

#include <fstream>
#include <string>

#include "loopback_peer.h"

namespace soak {

// A field of /proc/<pid>/status in KiB (VmRSS, VmHWM), or -1.
inline long statusKiB(const std::string& pid, const std::string& field)
{
    std::ifstream status("/proc/" + pid + "/status");
    std::string key;
    while (status >> key) {
        if (key == field + ":") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

inline bool underAddressSanitizer()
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

} // namespace soak

#endif
