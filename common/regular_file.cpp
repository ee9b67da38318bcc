#include "regular_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace vaultcheck {

std::variant<std::string, FileRefusal> ReadRegularFile(const std::string& path, std::size_t maxBytes)
{
    std::error_code statusError;
    const auto status = std::filesystem::status(path, statusError);
    if (statusError) {
        return FileRefusal{FileRefusal::Kind::Unreadable, statusError.value()};
    }
    if (!std::filesystem::is_regular_file(status)) {
        return FileRefusal{FileRefusal::Kind::NotRegular, 0};
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return FileRefusal{FileRefusal::Kind::Unreadable, errno};
    }
    // Grown as it fills, so a small file costs little whatever the limit,
    // and a file that grows while it is read still stops at the limit.
    std::string text;
    char chunk[16 * 1024];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        if (got > maxBytes - text.size()) {
            return FileRefusal{FileRefusal::Kind::TooLarge, 0};
        }
        text.append(chunk, got);
        if (got < sizeof chunk) {
            break;
        }
    }
    if (std::ferror(file.get()) != 0) {
        return FileRefusal{FileRefusal::Kind::Unreadable, errno};
    }
    return text;
}

} // namespace vaultcheck
