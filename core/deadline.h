// The exchange core's deadlines are the socket layer's: a limit of 0 means
// as long as the system waits, which is no deadline at all, not one that
// has passed.
#ifndef VAULTCHECK_DEADLINE_H
#define VAULTCHECK_DEADLINE_H

#include <algorithm>
#include <chrono>

#include "net/deadline.h"

namespace vaultcheck {

using Deadline = cryptolink::net::Deadline;

inline Deadline DeadlineAfter(std::chrono::milliseconds limit)
{
    return Deadline::after(limit);
}

// A limit given in seconds as milliseconds. Rounded up, so that a limit
// above 0, however small, is at least 1 ms and never 0, which would mean
// no limit at all; first to the microsecond, so that 0.07 s, which a
// double holds as a hair over, stays 70 ms.
inline std::chrono::milliseconds LimitOfSeconds(double seconds)
{
    if (!(seconds > 0)) {
        return std::chrono::milliseconds{0};
    }
    const auto micro = std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(micro), std::chrono::milliseconds{1});
}

} // namespace vaultcheck

#endif
