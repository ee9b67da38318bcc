#include <sys/socket.h>
#include <unistd.h>

#include "socket_init.h"

namespace dlgkit {

bool SocketInit()
{
    // POSIX sockets need no start; what can fail is getting one at all.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) {
        return false;
    }
    ::close(probe);
    return true;
}

} // namespace dlgkit
