// When a wait with a limit must end. A limit of 0 means as long as the
// system waits, which is no deadline at all, not one that has passed.
#ifndef VAULTCHECK_DEADLINE_H
#define VAULTCHECK_DEADLINE_H

#include <chrono>

namespace vaultcheck {

inline std::chrono::steady_clock::time_point DeadlineAfter(std::chrono::milliseconds limit)
{
    return limit.count() > 0 ? std::chrono::steady_clock::now() + limit : std::chrono::steady_clock::time_point::max();
}

} // namespace vaultcheck

#endif
