#include "process_control.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <io.h>
#include <thread>

namespace hsmsim {

namespace {

std::atomic<bool> g_stop{false};

extern "C" void noteStop(int /*signal*/)
{
    g_stop = true;
}

} // namespace

std::size_t RaiseDescriptorLimit()
{
    return 0;
}

void PrepareProcess()
{
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    std::signal(SIGINT, noteStop);
    std::signal(SIGTERM, noteStop);
}

void WaitForStop()
{
    // A handler may only set a flag; this looks at it often enough that
    // stopping still takes well under a second.
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace hsmsim
