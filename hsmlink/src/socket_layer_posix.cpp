#include "socket_layer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cryptolink::net {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for events or the deadline passes; a
// signal only costs the time it took.
bool waitFor(Handle socket, short events, const Deadline& deadline)
{
    for (;;) {
        int timeoutMs = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            timeoutMs = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd entry{socket, events, 0};
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

} // namespace

std::uint32_t parseDotted(const char* text)
{
    return ::inet_addr(text);
}

Handle openStream()
{
    // Non-blocking, so that every wait is a poll on the time that is left.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd == 0) {
        // Standard input was closed, so the socket got descriptor 0, which
        // callers read as "no connection"; move it out of the way.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        fd = moved;
    }
    return fd;
}

bool connectTo(Handle socket, std::uint32_t address, std::uint16_t port, const Deadline& deadline)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        return true;
    }
    if (errno != EINPROGRESS && errno != EINTR) {
        return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    return waitFor(socket, POLLOUT, deadline) && ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
        error == 0;
}

long sendAll(Handle socket, const void* data, std::size_t size, const Deadline& deadline)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    // A request is far smaller than a socket's send buffer, so this is one
    // send unless the peer has stopped reading.
    do {
        const ssize_t sent = ::send(socket, bytes + done, size - done, MSG_NOSIGNAL);
        if (sent >= 0) {
            done += static_cast<std::size_t>(sent);
        } else if (errno != EINTR && (errno != EAGAIN || !waitFor(socket, POLLOUT, deadline))) {
            return done > 0 ? static_cast<long>(done) : -1;
        }
    } while (done < size);
    return static_cast<long>(done);
}

long receiveOnce(Handle socket, void* data, std::size_t size, const Deadline& deadline)
{
    for (;;) {
        if (!waitFor(socket, POLLIN, deadline)) {
            return -1;
        }
        const ssize_t got = ::recv(socket, data, size, 0);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR && errno != EAGAIN) {
            return -1;
        }
    }
}

void closeHandle(Handle socket)
{
    ::close(socket);
}

} // namespace cryptolink::net
