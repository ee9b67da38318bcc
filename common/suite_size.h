// How large a suite file may be. A recording (a suite written by
// vaultcheck-cli run --record) is one, so the runner and hsmsim --replay
// refuse the same files unread.
#ifndef VAULTCHECK_SUITE_SIZE_H
#define VAULTCHECK_SUITE_SIZE_H

#include <cstddef>

namespace vaultcheck {

inline constexpr std::size_t kMaxSuiteBytes = 1024 * 1024;

} // namespace vaultcheck

#endif
