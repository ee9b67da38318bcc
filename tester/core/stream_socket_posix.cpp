/*
 * Opens IPv4 TCP connections and moves bytes over them with POSIX calls. Connect works on a
 * non-blocking socket so that poll can bound the wait, then makes it blocking and sets the limits
 * that Send and Receive rely on. The handle is the file descriptor, held by the caller until
 * Close. Send and Receive may move fewer bytes than asked, and both start again when a signal
 * interrupts them.
 */
#include "stream_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace vaultcheck::stream {

namespace {

using Clock = std::chrono::steady_clock;

// The deadline is a fixed point in time, so a retry after a signal waits only for what is left.
// True means some event came, which may be an error as well as the one asked for.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        // Rounded up, so that 0.4 ms left waits 1 ms instead of polling with 0 and giving up
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// 2500 ms becomes 2 s and 500000 us. Zero stays zero, which the socket timeout options take as no
// limit.
timeval asTimeval(std::chrono::milliseconds limit)
{
    return timeval{static_cast<time_t>(limit.count() / 1000), static_cast<suseconds_t>(limit.count() % 1000 * 1000)};
}

} // namespace

Outcome Connect(const std::array<std::uint8_t, 4>& octets, std::int32_t port, std::chrono::milliseconds connectLimit,
                std::chrono::milliseconds replyLimit, Handle& handle)
{
    handle = kNone;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (fd < 0) {
        return Outcome::NoLocalSocket;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<std::uint16_t>(port));
    std::memcpy(&peer.sin_addr, octets.data(), 4);
    int error = 0;
    socklen_t size = sizeof error;
    // EINPROGRESS means the connect goes on in the background. A failed connect also wakes poll,
    // so SO_ERROR must be read to tell the two apart.
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 ||
        (errno == EINPROGRESS && waitFor(fd, POLLOUT, Clock::now() + connectLimit) &&
         ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0);
    if (!connected) {
        ::close(fd);
        return Outcome::ConnectFailed;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // These limits act on blocking calls only, hence the return to blocking mode first.
    const timeval sendLimit = asTimeval(connectLimit);
    const timeval readLimit = asTimeval(replyLimit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &readLimit, sizeof readLimit);
    handle = fd;
    return Outcome::Reply;
}

long Send(Handle handle, const unsigned char* data, std::size_t size)
{
    for (;;) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return; otherwise SIGPIPE would
        // by default end the process.
        const ssize_t n = ::send(static_cast<int>(handle), data, size, MSG_NOSIGNAL);
        if (n > 0) {
            return static_cast<long>(n);
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return -1;
    }
}

long Receive(Handle handle, unsigned char* into, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::recv(static_cast<int>(handle), into, size, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // EAGAIN: the read limit passed with nothing read.
        return n < 0 ? -1 : static_cast<long>(n);
    }
}

void Close(Handle handle)
{
    ::close(static_cast<int>(handle));
}

} // namespace vaultcheck::stream
