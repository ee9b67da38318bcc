// How many cores this process may run on: those its affinity allows
// (taskset, a container's cpuset) where the system says, else all online.
#ifndef VAULTCHECK_USABLE_CORES_H
#define VAULTCHECK_USABLE_CORES_H

namespace vaultcheck {

unsigned UsableCores();

} // namespace vaultcheck

#endif
