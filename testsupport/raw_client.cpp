/*
 * Connects a blocking IPv4 socket to a loopback port and offers sends, reads bounded by a timeout,
 * and an orderly or abrupt close. A failed connection does not throw, so connected() is to be
 * checked first. The object owns fd_, and reset() sets it to -1 to keep the destructor from
 * closing it again.
 */
#include "raw_client.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

RawClient::RawClient(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

RawClient::~RawClient()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool RawClient::send(const Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The kernel may take only part, so the loop goes on from done. MSG_NOSIGNAL turns a
        // closed peer into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

RawClient::Bytes RawClient::read(std::size_t size, int timeoutMs)
{
    Bytes out;
    while (out.size() < size) {
        pollfd entry{fd_, POLLIN, 0};
        // The timeout bounds each wait, not the whole call, and starts anew after every piece.
        if (::poll(&entry, 1, timeoutMs) != 1) {
            break;
        }
        unsigned char buffer[8192];
        // Asking for no more than is missing leaves later bytes in the socket for the next read().
        const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, size - out.size()), 0);
        if (n <= 0) {
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

bool RawClient::closedByPeer(int timeoutMs)
{
    pollfd entry{fd_, POLLIN, 0};
    unsigned char b = 0;
    // An end or a reset makes the socket readable with recv() giving 0 or -1. Pending data gives
    // false, and one byte of it is consumed.
    return ::poll(&entry, 1, timeoutMs) == 1 && ::recv(fd_, &b, 1, MSG_DONTWAIT) <= 0;
}

void RawClient::reset()
{
    const linger hard{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd_);
    fd_ = -1;
}

} // namespace testsupport
