// How many descriptors the process may hold, raised where it can be: a
// run of kept connections holds one per connection, and the soft limit
// the shell gives (often 1,024) is far below the hard one.
#ifndef VAULTCHECK_CLI_DESCRIPTOR_LIMIT_H
#define VAULTCHECK_CLI_DESCRIPTOR_LIMIT_H

#include <cstdint>
#include <optional>

namespace vaultcheck::cli {

struct DescriptorLimit {
    std::uint64_t soft = 0; // what the process may hold now
    std::uint64_t hard = 0; // the most it may raise that to
};

// Raises the soft limit to the hard one if it is below; the limits then.
// None where the system sets no such limit (Windows).
std::optional<DescriptorLimit> RaiseDescriptorLimit();

} // namespace vaultcheck::cli

#endif
