#include "socket_layer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace cryptolink::net {

namespace {

bool setTimeout(Handle socket, int option, std::int32_t timeoutMs)
{
    const timeval limit{timeoutMs / 1000, static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
    return ::setsockopt(socket, SOL_SOCKET, option, &limit, sizeof limit) == 0;
}

// A connect interrupted by a signal goes on in the background; wait for its
// end as the blocking call would have, within the send time limit.
bool finishInterruptedConnect(Handle socket)
{
    timeval limit{};
    socklen_t size = sizeof limit;
    ::getsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, &size);
    const long ms = limit.tv_sec * 1000 + limit.tv_usec / 1000;
    pollfd entry{socket, POLLOUT, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, ms > 0 ? static_cast<int>(ms) : -1);
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    size = sizeof error;
    return ready > 0 && ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

} // namespace

std::uint32_t parseDotted(const char* text)
{
    return ::inet_addr(text);
}

Handle openStream()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd == 0) {
        // Standard input was closed, so the socket got descriptor 0, which
        // callers read as "no connection"; move it out of the way.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        fd = moved;
    }
    return fd;
}

bool setSendTimeout(Handle socket, std::int32_t timeoutMs)
{
    return setTimeout(socket, SO_SNDTIMEO, timeoutMs);
}

bool setReceiveTimeout(Handle socket, std::int32_t timeoutMs)
{
    return setTimeout(socket, SO_RCVTIMEO, timeoutMs);
}

bool connectTo(Handle socket, std::uint32_t address, std::uint16_t port)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    // A blocking connect gives up after the socket's send time limit.
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        return true;
    }
    return errno == EINTR && finishInterruptedConnect(socket);
}

long sendOnce(Handle socket, const void* data, std::size_t size)
{
    for (;;) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent >= 0 || errno != EINTR) {
            return static_cast<long>(sent);
        }
    }
}

long receiveOnce(Handle socket, void* data, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::recv(socket, data, size, 0);
        if (got >= 0 || errno != EINTR) {
            return static_cast<long>(got);
        }
    }
}

void closeHandle(Handle socket)
{
    ::close(socket);
}

} // namespace cryptolink::net
