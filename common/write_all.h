// Writing all of a text to a descriptor, through short writes and signals.
#ifndef VAULTCHECK_WRITE_ALL_H
#define VAULTCHECK_WRITE_ALL_H

#include <algorithm>
#include <cerrno>
#include <string_view>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vaultcheck {

// False when the descriptor stopped taking it (a full disk, a closed
// output, a reader that went away); errno then says why.
inline bool WriteAll(int fd, std::string_view text)
{
    std::size_t done = 0;
    while (done < text.size()) {
#ifdef _WIN32
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(text.size() - done, 1u << 30));
        const int n = ::_write(fd, text.data() + done, chunk);
#else
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
#endif
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace vaultcheck

#endif
