#include "load/descriptor_limit.h"

namespace vaultcheck::cli {

// Windows counts sockets against no per-process limit of this kind.
std::optional<DescriptorLimit> RaiseDescriptorLimit()
{
    return std::nullopt;
}

} // namespace vaultcheck::cli
