#include "regular_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <cstdio>
#include <memory>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vaultcheck {

namespace {

// Appends got bytes of chunk to text unless that passes maxBytes.
bool fits(std::string& text, const char* chunk, std::size_t got, std::size_t maxBytes)
{
    if (got > maxBytes - text.size()) {
        return false;
    }
    text.append(chunk, got);
    return true;
}

} // namespace

std::variant<std::string, FileRefusal> ReadRegularFile(const std::string& path, std::size_t maxBytes)
{
    // Looked at before it is opened: opening some devices does something.
    std::error_code statusError;
    const auto status = std::filesystem::status(path, statusError);
    if (statusError) {
        return FileRefusal{FileRefusal::Kind::Unreadable, statusError.value()};
    }
    if (!std::filesystem::is_regular_file(status)) {
        return FileRefusal{FileRefusal::Kind::NotRegular, 0};
    }
    // Grown as it fills, so a small file costs little whatever the limit,
    // and a file that grows while it is read still stops at the limit.
    std::string text;
    char chunk[16 * 1024];
#ifdef _WIN32
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return FileRefusal{FileRefusal::Kind::Unreadable, errno};
    }
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
        if (!fits(text, chunk, got, maxBytes)) {
            return FileRefusal{FileRefusal::Kind::TooLarge, 0};
        }
        if (got < sizeof chunk) {
            break;
        }
    }
    if (std::ferror(file.get()) != 0) {
        return FileRefusal{FileRefusal::Kind::Unreadable, errno};
    }
#else
    // The file opened is looked at again: the path may have been swapped
    // for a pipe since. Opened without waiting, so a pipe cannot hold the
    // open, and read without waiting, so a file that only looks regular (as
    // some under /proc do) cannot hold a read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return FileRefusal{FileRefusal::Kind::Unreadable, errno};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        return FileRefusal{FileRefusal::Kind::Unreadable, errno};
    }
    if (!S_ISREG(opened.st_mode)) {
        return FileRefusal{FileRefusal::Kind::NotRegular, 0};
    }
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FileRefusal{FileRefusal::Kind::Unreadable, errno};
        }
        if (got == 0) {
            break;
        }
        if (!fits(text, chunk, static_cast<std::size_t>(got), maxBytes)) {
            return FileRefusal{FileRefusal::Kind::TooLarge, 0};
        }
    }
#endif
    return text;
}

} // namespace vaultcheck
