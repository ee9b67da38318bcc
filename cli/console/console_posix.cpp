#include "console/console.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

namespace vaultcheck::console {

void PrepareStandardStreams()
{
    std::signal(SIGPIPE, SIG_IGN);
}

bool IsTerminal(int fd)
{
    return ::isatty(fd) != 0;
}

bool TerminalIsUtf8()
{
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
}

long ReadInput(char* into, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(kInput, into, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A parent may hand over a pipe it made non-blocking: nothing
            // has come yet, which is no failure to read. Wait for it.
            pollfd entry{kInput, POLLIN, 0};
            if (::poll(&entry, 1, -1) >= 0 || errno == EINTR) {
                continue;
            }
        }
        return static_cast<long>(n);
    }
}

} // namespace vaultcheck::console
