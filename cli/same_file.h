// Whether two paths lead to one file, as writing to them would find: as
// written, once made absolute, through links in their folders or at their
// end, a link whose target does not exist yet too (writing to it makes
// that target), and as hard links of one file.
#ifndef VAULTCHECK_CLI_SAME_FILE_H
#define VAULTCHECK_CLI_SAME_FILE_H

#include <filesystem>
#include <string>

namespace vaultcheck::cli {

// The path a write to path reaches: absolute, every link followed.
std::filesystem::path FileReached(const std::string& path);

// False when either is empty.
bool NameOneFile(const std::string& first, const std::string& second);

} // namespace vaultcheck::cli

#endif
