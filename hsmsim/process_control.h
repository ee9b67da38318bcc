// What hsmsim needs of the system beyond sockets: how many connections its
// descriptors allow, and its stop signals. POSIX in
// process_control_posix.cpp, Windows in process_control_win.cpp.
#ifndef HSMSIM_PROCESS_CONTROL_H
#define HSMSIM_PROCESS_CONTROL_H

#include <cstddef>

namespace hsmsim {

// Raises the descriptor limit as far as allowed and returns it; a system
// without such a limit returns 0.
std::size_t RaiseDescriptorLimit();

// Before any thread starts: the stop signals (SIGINT, SIGTERM, or the
// console's Ctrl-C) go to WaitForStop only, a reader that went away costs
// a write, not the process, and standard output takes bytes as they are
// (no CR added on Windows), so scripts read the same lines on both.
void PrepareProcess();

// Blocks until a stop signal arrives.
void WaitForStop();

} // namespace hsmsim

#endif
