// Modules a program loads on first use (TLS, the calculators), so that a
// run that needs neither never loads OpenSSL: where they are looked for,
// and the loading of one entry point from the first that has it.
#ifndef VAULTCHECK_PROGRAM_MODULE_H
#define VAULTCHECK_PROGRAM_MODULE_H

#include <string>
#include <string_view>
#include <vector>

namespace vaultcheck {

// Where an installed program has its module (installed, relative to the
// folder above the program's bin/), then beside the program, where the
// build puts a copy. Empty when the program's own path cannot be read.
std::vector<std::string> ModulePathsBesideProgram(std::string_view installed, std::string_view fileName);

struct ModuleEntry {
    void* symbol = nullptr; // the entry point, or null
    std::string error;      // why each path failed, when none served
};

// The entry point from the first of paths that loads and has it; a module
// that loads is kept loaded for the rest of the process.
ModuleEntry LoadModuleEntry(const std::vector<std::string>& paths, const char* entryName);

} // namespace vaultcheck

#endif
