/*
 * Raises the soft descriptor limit to the hard one, and has the stop signals blocked first, then
 * collected by a single waiting call.
 */
#include "process_control.h"

#include <csignal>
#include <pthread.h>
#include <sys/resource.h>

namespace hsmsim {

namespace {

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

std::size_t RaiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 1024;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        // The limit is read again after the attempt, so a refused raise yields the value in force.
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<std::size_t>(limit.rlim_cur);
}

void PrepareProcess()
{
    std::signal(SIGPIPE, SIG_IGN);
    // Blocked in every thread, so that only sigwait sees them.
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void WaitForStop()
{
    // Must match the set PrepareProcess blocked, as sigwait needs its signals blocked beforehand.
    const sigset_t set = stopSignals();
    int signal = 0;
    sigwait(&set, &signal);
}

} // namespace hsmsim
