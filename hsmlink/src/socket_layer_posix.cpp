#include "socket_layer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace cryptolink::net {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for events on the socket, resuming after signals with what is left
// of the time. Returns poll's revents, or 0 on timeout or error.
short waitFor(Handle socket, short events, std::int32_t timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, wait);
        if (ready > 0) {
            return entry.revents;
        }
        if (ready == 0 || errno != EINTR) {
            return 0;
        }
    }
}

bool setBlocking(Handle socket, bool blocking)
{
    const int flags = ::fcntl(socket, F_GETFL);
    if (flags < 0) {
        return false;
    }
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return ::fcntl(socket, F_SETFL, wanted) == 0;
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

bool connectWithin(Handle socket, std::uint32_t address, std::uint16_t port, std::int32_t timeoutMs)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;

    if (!setBlocking(socket, false)) {
        return false;
    }
    bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0;
    if (!connected && (errno == EINPROGRESS || errno == EINTR)) {
        if (waitFor(socket, POLLOUT, timeoutMs) != 0) {
            int error = 0;
            socklen_t size = sizeof error;
            connected = ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
    }
    return setBlocking(socket, true) && connected;
}

long sendOnce(Handle socket, const void* data, std::size_t size, std::int32_t timeoutMs)
{
    timeval limit{timeoutMs / 1000, static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
    if (::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
        return -1;
    }
    for (;;) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent >= 0 || errno != EINTR) {
            return static_cast<long>(sent);
        }
    }
}

long receiveOnce(Handle socket, void* data, std::size_t size, std::int32_t timeoutMs)
{
    if ((waitFor(socket, POLLIN, timeoutMs) & (POLLIN | POLLHUP | POLLERR)) == 0) {
        return -1;
    }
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
