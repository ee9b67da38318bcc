/*
 * Asks the system for the affinity mask first and the standard library second, so the count is
 * never 0.
 */
#include "usable_cores.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace vaultcheck {

unsigned UsableCores()
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    }
#endif
    // hardware_concurrency may give 0 when it cannot tell.
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace vaultcheck
