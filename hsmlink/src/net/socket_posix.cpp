#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "socket.h"

namespace cryptolink::net {

namespace {

int descriptorOf(Native handle)
{
    return static_cast<int>(handle);
}

// The time left for one poll: -1 waits without end.
int pollTimeout(const Deadline& deadline)
{
    if (deadline.isNone()) {
        return -1;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline.left()).count();
    return left < INT_MAX ? static_cast<int>(left) : INT_MAX;
}

// Waits until the socket is ready for events or the deadline passes; a
// signal only costs the time it took.
bool waitFor(Native handle, short events, const Deadline& deadline)
{
    for (;;) {
        pollfd entry{descriptorOf(handle), events, 0};
        const int ready = ::poll(&entry, 1, pollTimeout(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

} // namespace

bool StartSockets()
{
    // Nothing to start here; what can fail is getting a socket at all.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    ::close(probe);
    return true;
}

std::uint32_t parseDotted(const char* text)
{
    return ::inet_addr(text);
}

Socket Socket::openStream()
{
    // Non-blocking, so that every wait is a poll on the time that is left.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd == 0) {
        // Standard input was closed, so the socket got descriptor 0; move
        // it out of the way.
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 1);
        ::close(fd);
        fd = moved;
    }
    return fd < 0 ? Socket() : Socket(fd);
}

void closeNative(Native handle)
{
    ::close(descriptorOf(handle));
}

bool SocketView::connect(std::uint32_t address, std::uint16_t port, const Deadline& deadline) const
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    const int fd = descriptorOf(handle_);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        return true;
    }
    if (errno != EINPROGRESS && errno != EINTR) {
        return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    return waitFor(handle_, POLLOUT, deadline) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
        error == 0;
}

void SocketView::sendAtOnce() const
{
    const int on = 1;
    ::setsockopt(descriptorOf(handle_), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

long SocketView::sendAll(const void* data, std::size_t size, const Deadline& deadline) const
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    // A request is far smaller than a socket's send buffer, so this is one
    // send unless the peer has stopped reading.
    do {
        const ssize_t sent = ::send(descriptorOf(handle_), bytes + done, size - done, MSG_NOSIGNAL);
        if (sent >= 0) {
            done += static_cast<std::size_t>(sent);
        } else if (errno != EINTR && (errno != EAGAIN || !waitFor(handle_, POLLOUT, deadline))) {
            return done > 0 ? static_cast<long>(done) : -1;
        }
    } while (done < size);
    return static_cast<long>(done);
}

long SocketView::receiveSome(void* data, std::size_t size, const Deadline& deadline) const
{
    for (;;) {
        if (!waitFor(handle_, POLLIN, deadline)) {
            return -1;
        }
        const ssize_t got = ::recv(descriptorOf(handle_), data, size, 0);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR && errno != EAGAIN) {
            return -1;
        }
    }
}

bool SocketView::waitReadable(const Deadline& deadline) const
{
    return waitFor(handle_, POLLIN, deadline);
}

bool SocketView::waitWritable(const Deadline& deadline) const
{
    return waitFor(handle_, POLLOUT, deadline);
}

} // namespace cryptolink::net
