// Wake-ups on time for a thread that sleeps until a schedule's slots (an
// open-loop load worker): Linux lets a sleeping thread's timer fire up to
// its "timer slack" late (50 us by default) so that wake-ups can be
// batched; a worker asks for none.
#ifndef VAULTCHECK_PRECISE_WAKEUPS_H
#define VAULTCHECK_PRECISE_WAKEUPS_H

namespace vaultcheck {

// For the calling thread only; does nothing where the system has no such
// setting.
void AskForPreciseWakeups();

} // namespace vaultcheck

#endif
