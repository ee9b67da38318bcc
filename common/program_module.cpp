/*
 * Lists where a module may stand and takes an entry point from the first path that serves, so the
 * order of the paths decides which copy wins.
 */
#include "program_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "program_path.h"

namespace vaultcheck {

std::vector<std::string> ModulePathsBesideProgram(std::string_view installed, std::string_view fileName)
{
    const std::filesystem::path program = ProgramPath();
    if (program.empty()) {
        return {};
    }
    const std::filesystem::path here = program.parent_path();
    // For /opt/x/bin/prog this gives installed under /opt/x, then fileName under /opt/x/bin.
    return {(here.parent_path() / installed).string(), (here / fileName).string()};
}

ModuleEntry LoadModuleEntry(const std::vector<std::string>& paths, const char* entryName)
{
    ModuleEntry found;
    const auto failed = [&found](const std::string& why) { found.error += (found.error.empty() ? "" : "; ") + why; };
    for (const std::string& path : paths) {
        // RTLD_NOW binds every function here, so a module with an unresolved one fails now and the
        // next path is tried, rather than failing at a later call.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = ::dlerror();
            failed(why != nullptr ? why : path);
            continue;
        }
        if (void* symbol = ::dlsym(library, entryName)) {
            found.symbol = symbol;
            // Drops what earlier paths reported, so error is empty whenever symbol is set.
            found.error.clear();
            return found;
        }
        failed(path + ": no " + entryName);
        ::dlclose(library);
    }
    return found;
}

} // namespace vaultcheck
