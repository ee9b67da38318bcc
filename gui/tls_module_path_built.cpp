// Tests, tools and benchmarks of this tree: the module it built.
#include "tls_module_path.h"

namespace vaultcheck {

QStringList TlsModulePaths()
{
    return {QStringLiteral(VAULTCHECK_TLS_MODULE_BUILT)};
}

} // namespace vaultcheck
