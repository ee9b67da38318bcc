#include "same_file.h"

#include <system_error>

namespace vaultcheck::cli {

namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows before it gives up (a loop).
constexpr int kMostLinks = 40;

// path with its folders' links resolved, as far as they exist.
fs::path withFoldersResolved(const fs::path& path)
{
    std::error_code failed;
    const fs::path folder = fs::weakly_canonical(path.parent_path(), failed);
    return failed ? path : folder / path.filename();
}

} // namespace

fs::path FileReached(const std::string& given)
{
    std::error_code failed;
    fs::path path = fs::absolute(given, failed);
    if (failed) {
        path = given;
    }
    path = withFoldersResolved(path);
    // weakly_canonical stops at a link whose target is missing: such a link
    // is followed here, since a write through it makes its target.
    for (int hop = 0; hop < kMostLinks && fs::is_symlink(fs::symlink_status(path, failed)); ++hop) {
        const fs::path target = fs::read_symlink(path, failed);
        if (failed) {
            break;
        }
        path = withFoldersResolved(target.is_absolute() ? target : path.parent_path() / target);
    }
    return path.lexically_normal();
}

bool NameOneFile(const std::string& first, const std::string& second)
{
    if (first.empty() || second.empty()) {
        return false;
    }
    std::error_code ignored;
    return first == second || FileReached(first) == FileReached(second) || fs::equivalent(first, second, ignored);
}

} // namespace vaultcheck::cli
