// The programs: the module in the library folder beside their bin/
// folder, as installed, or beside the program, where the build puts a
// copy of it.
#include <filesystem>
#include <system_error>

#include "tls_module_path.h"

namespace vaultcheck {

std::vector<std::string> TlsModulePaths()
{
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    if (program.empty()) {
        return {};
    }
    const std::filesystem::path here = program.parent_path();
    return {(here.parent_path() / VAULTCHECK_TLS_MODULE_INSTALLED).string(), (here / "vaultcheck-tls.so").string()};
}

} // namespace vaultcheck
