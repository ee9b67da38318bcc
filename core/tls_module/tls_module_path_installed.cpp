// The programs: the module in the library folder beside their bin/
// folder, as installed, or beside the program, where the build puts a
// copy of it.
#include "program_module.h"
#include "tls_module_path.h"

namespace vaultcheck {

std::vector<std::string> TlsModulePaths()
{
    return ModulePathsBesideProgram(VAULTCHECK_TLS_MODULE_INSTALLED, "vaultcheck-tls.so");
}

} // namespace vaultcheck
