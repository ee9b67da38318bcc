/*
 * Asks the system for the running program's file and derives the shared data's place from it.
 */
#include "program_path.h"

#include <system_error>
#ifdef _WIN32
#include <windows.h>
#endif

namespace vaultcheck {

std::filesystem::path ProgramPath()
{
#ifdef _WIN32
    wchar_t path[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    return std::filesystem::path(std::wstring(path, length));
#else
    std::error_code ignored;
    // With an error_code this returns an empty path on failure instead of throwing;
    // ModulePathsBesideProgram tests for that.
    return std::filesystem::read_symlink("/proc/self/exe", ignored);
#endif
}

std::filesystem::path SharedDataBesideProgram(std::string_view fileName)
{
    // From /opt/x/bin/prog, two parents up is /opt/x.
    return ProgramPath().parent_path().parent_path() / "share" / "vaultcheck" / fileName;
}

} // namespace vaultcheck
