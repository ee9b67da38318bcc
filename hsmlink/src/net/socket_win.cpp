// The socket layer on Windows: Windows Sockets 1.1, non-blocking sockets,
// and every wait a select() on the time left before the deadline (a
// blocking connect would not honour any limit, and select reports a failed
// connect where WSAPoll on older systems does not).
#include <algorithm>
#include <atomic>
#include <climits>

// Windows Sockets 2 before windows.h, which would bring the old one.
#include <winsock2.h>

#include <windows.h>

#include "socket.h"

namespace cryptolink::net {

namespace {

// The version asked for, which must be the one given.
constexpr WORD kWinsock11 = 0x0101;

SOCKET socketOf(Native handle)
{
    return static_cast<SOCKET>(handle);
}

// Waits until the socket can be written (or has failed) or read, or the
// deadline passes.
bool waitFor(Native handle, bool forWrite, const Deadline& deadline)
{
    const SOCKET s = socketOf(handle);
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    timeval wait{};
    timeval* limit = nullptr;
    if (!deadline.isNone()) {
        const long long us = std::chrono::ceil<std::chrono::microseconds>(deadline.left()).count();
        wait.tv_sec = static_cast<long>(std::min<long long>(us / 1000000, LONG_MAX));
        wait.tv_usec = static_cast<long>(us % 1000000);
        limit = &wait;
    }
    const int count = ::select(0, forWrite ? nullptr : &ready, forWrite ? &ready : nullptr, &failed, limit);
    return count > 0 && FD_ISSET(s, &ready) && !FD_ISSET(s, &failed);
}

} // namespace

bool StartSockets()
{
    // Two first calls at once may both start: the system counts starts, and
    // the end of the process releases them all.
    static std::atomic<bool> started{false};
    if (started.load()) {
        return true;
    }
    WSADATA data{};
    if (::WSAStartup(kWinsock11, &data) != 0) {
        return false;
    }
    if (data.wVersion != kWinsock11) {
        ::WSACleanup();
        return false;
    }
    started.store(true);
    return true;
}

std::uint32_t parseDotted(const char* text)
{
    return ::inet_addr(text);
}

Socket Socket::openStream(Mode /*mode*/)
{
    if (!StartSockets()) {
        return Socket();
    }
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return Socket();
    }
    // Non-blocking whatever the mode, so that every wait is a select on the
    // time that is left: a Windows socket whose read runs out its own time
    // limit is in no state to be used again.
    u_long on = 1;
    if (::ioctlsocket(s, FIONBIO, &on) != 0) {
        ::closesocket(s);
        return Socket();
    }
    return Socket(static_cast<Native>(s));
}

void closeNative(Native handle)
{
    ::closesocket(socketOf(handle));
}

bool SocketView::connect(std::uint32_t address, std::uint16_t port, const Deadline& deadline) const
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    const SOCKET s = socketOf(handle_);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        return true;
    }
    if (::WSAGetLastError() != WSAEWOULDBLOCK) {
        return false;
    }
    int error = 0;
    int size = sizeof error;
    return waitFor(handle_, true, deadline) &&
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0;
}

void SocketView::sendAtOnce() const
{
    const BOOL on = TRUE;
    ::setsockopt(socketOf(handle_), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
}

long SocketView::sendAll(const void* data, std::size_t size, const Deadline& deadline) const
{
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    // No SIGPIPE on this system: a peer that has gone is just an error.
    do {
        const int chunk = static_cast<int>(std::min<std::size_t>(size - done, 1 << 30));
        const int sent = ::send(socketOf(handle_), bytes + done, chunk, 0);
        if (sent >= 0) {
            done += static_cast<std::size_t>(sent);
        } else if (::WSAGetLastError() != WSAEWOULDBLOCK || !waitFor(handle_, true, deadline)) {
            return done > 0 ? static_cast<long>(done) : -1;
        }
    } while (done < size);
    return static_cast<long>(done);
}

long SocketView::receiveSome(void* data, std::size_t size, const Deadline& deadline) const
{
    const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
    for (;;) {
        if (!waitFor(handle_, false, deadline)) {
            return -1;
        }
        const int got = ::recv(socketOf(handle_), static_cast<char*>(data), chunk, 0);
        if (got >= 0) {
            return got;
        }
        if (::WSAGetLastError() != WSAEWOULDBLOCK) {
            return -1;
        }
    }
}

long SocketView::receiveWithin(void* data, std::size_t size, const Deadline& deadline, ReadLimit& /*limit*/) const
{
    return receiveSome(data, size, deadline);
}

bool SocketView::waitReadable(const Deadline& deadline) const
{
    return waitFor(handle_, false, deadline);
}

bool SocketView::waitWritable(const Deadline& deadline) const
{
    return waitFor(handle_, true, deadline);
}

} // namespace cryptolink::net
