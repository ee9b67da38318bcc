// Where the running program stands, and the shared data it ships with: an
// installed program finds share/vaultcheck beside its bin/ folder, and the
// build tree keeps a copy at the same place relative to each program.
#ifndef VAULTCHECK_PROGRAM_PATH_H
#define VAULTCHECK_PROGRAM_PATH_H

#include <filesystem>
#include <string_view>

namespace vaultcheck {

// The running program's own file; empty when it cannot be read.
std::filesystem::path ProgramPath();

// share/vaultcheck/fileName in the folder above the program's own.
std::filesystem::path SharedDataBesideProgram(std::string_view fileName);

} // namespace vaultcheck

#endif
