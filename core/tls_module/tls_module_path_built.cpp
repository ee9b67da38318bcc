// Tests, tools and benchmarks of this tree: the module it built.
#include "tls_module_path.h"

namespace vaultcheck {

std::vector<std::string> TlsModulePaths()
{
    return {VAULTCHECK_TLS_MODULE_BUILT};
}

} // namespace vaultcheck
