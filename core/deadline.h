// The exchange core's deadlines are the socket layer's: a limit of 0 means
// as long as the system waits, which is no deadline at all, not one that
// has passed.
#ifndef VAULTCHECK_DEADLINE_H
#define VAULTCHECK_DEADLINE_H

#include <chrono>

#include "net/deadline.h"

namespace vaultcheck {

using Deadline = cryptolink::net::Deadline;

inline Deadline DeadlineAfter(std::chrono::milliseconds limit)
{
    return Deadline::after(limit);
}

} // namespace vaultcheck

#endif
