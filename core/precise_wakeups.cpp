#include "precise_wakeups.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace vaultcheck {

void AskForPreciseWakeups()
{
#ifdef __linux__
    // 1 ns, the least: 0 would mean the process's default again.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

} // namespace vaultcheck
