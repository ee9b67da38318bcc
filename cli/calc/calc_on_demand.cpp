// calc in a program whose calculators are a module: loaded, and OpenSSL
// with it, only when calc is asked for. The module is looked for where an
// installed program has it (lib/vaultcheck beside bin/), then beside the
// program, where the build puts a copy.
#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "calc_help_texts.h"
#include "calc_main.h"
#include "calc_module.h"
#include "field_rules.h"

namespace vaultcheck::cli {

int RunCalcCommand(int argc, const char* const* argv)
{
    std::error_code ignored;
    const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
    std::string why;
    for (const std::filesystem::path& path :
         {here.parent_path() / VAULTCHECK_CALC_MODULE_INSTALLED, here / "vaultcheck-calc.so"}) {
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* error = ::dlerror();
            why += (why.empty() ? "" : "; ") + std::string(error != nullptr ? error : path.string());
            continue;
        }
        const auto entry = reinterpret_cast<VaultcheckCalcEntry>(::dlsym(library, VAULTCHECK_CALC_MODULE_ENTRY));
        if (entry != nullptr) {
            return entry(argc, argv, ProcessLanguage() == Language::Chinese ? 1 : 0);
        }
        why += (why.empty() ? "" : "; ") + path.string() + ": no " VAULTCHECK_CALC_MODULE_ENTRY;
    }
    std::cerr << fieldrules::Said(calc::kModuleMissing, {why}) << '\n';
    return 1;
}

} // namespace vaultcheck::cli
