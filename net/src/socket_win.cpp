// The socket layer on Windows: Windows Sockets 1.1, non-blocking sockets,
// and every wait a select() on the time left before the deadline (a
// blocking connect would not honour any limit, and select reports a failed
// connect where WSAPoll on older systems does not).
#include <algorithm>
#include <atomic>
#include <climits>
#include <string>

// Windows Sockets 2 before windows.h, which would bring the old one.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include "net/socket.h"
#include "poll_list.h"
#include "system_addresses.h"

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

// The system's words for an error.
std::string systemText(int error)
{
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string out = length > 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(error);
    ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.')) {
        out.pop_back();
    }
    return out;
}

Failure failureOf(int error)
{
    switch (error) {
    case WSAECONNREFUSED:
        return {Cause::Refused, {}};
    case WSAETIMEDOUT:
        return {Cause::TimedOut, {}};
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
    case WSAENETDOWN:
    case WSAEHOSTDOWN:
        return {Cause::NoRoute, {}};
    case WSAECONNRESET:
    case WSAECONNABORTED:
        return {Cause::Reset, {}};
    case WSAEMFILE:
    case WSAENOBUFS:
        return {Cause::NoSocket, systemText(error)};
    default:
        return {Cause::Other, systemText(error)};
    }
}

} // namespace

Failure LastFailure()
{
    return failureOf(::WSAGetLastError());
}

Resolved Resolve(const std::string& host, std::uint16_t port)
{
    if (!StartSockets()) {
        Resolved none;
        none.failure = {Cause::NoSocket, "Windows Sockets could not be started"};
        return none;
    }
    return ResolveBySystem(host, port, [](int status) {
        return status == WSAHOST_NOT_FOUND || status == WSANO_DATA ? Failure{Cause::NameNotFound, {}}
                                                                   : Failure{Cause::Other, systemText(status)};
    });
}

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

Socket Socket::openStream(Mode /*mode*/, Family family)
{
    if (!StartSockets()) {
        return Socket();
    }
    const SOCKET s = ::socket(family == Family::V4 ? AF_INET : AF_INET6, SOCK_STREAM, IPPROTO_TCP);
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

Failure SocketView::connect(const Endpoint& endpoint, const Deadline& deadline, const Cut& cut) const
{
    sockaddr_storage peer{};
    const int size = SocketAddressOf(endpoint, peer);
    const SOCKET s = socketOf(handle_);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&peer), size) == 0) {
        return {};
    }
    if (::WSAGetLastError() != WSAEWOULDBLOCK) {
        return LastFailure();
    }
    // A failed connect shows in the failed set, not the writable one, and
    // ends the wait as much as a connect made does.
    int error = 0;
    const bool writable = WaitUnlessCut(deadline, cut, [&](const Deadline& piece) {
        const bool made = waitFor(handle_, true, piece);
        int length = sizeof error;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
            error = 0;
        }
        return made || error != 0;
    });
    if (error != 0) {
        return failureOf(error);
    }
    return writable ? Failure{} : Failure{Cause::TimedOut, {}};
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

SocketView::ConnectStart SocketView::connectNow(const Endpoint& /*endpoint*/, Failure& failure) const
{
    // Not used here (PollerReportsConnects): the loops connect with connect().
    failure = {Cause::Other, "not on Windows"};
    return ConnectStart::Failed;
}

Failure SocketView::connectResult() const
{
    int error = 0;
    int length = sizeof error;
    if (::getsockopt(socketOf(handle_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
        return LastFailure();
    }
    return error == 0 ? Failure{} : failureOf(error);
}

bool PollerReportsConnects()
{
    return false;
}

long ReceiveNow(Native handle, void* data, std::size_t size)
{
    const int got = ::recv(socketOf(handle), static_cast<char*>(data), static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
    if (got >= 0) {
        return got;
    }
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? kNothingYet : -1;
}

long SendNow(Native handle, const void* data, std::size_t size)
{
    const int sent =
        ::send(socketOf(handle), static_cast<const char*>(data), static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
    if (sent >= 0) {
        return sent;
    }
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
}

// WSAPoll as a PollList's system (poll_list.h).
struct WindowsPoll {
    using Entry = WSAPOLLFD;
    static constexpr SHORT kRead = POLLRDNORM;
    static constexpr SHORT kWrite = POLLWRNORM;
    static constexpr SHORT kReadable = POLLRDNORM | POLLERR | POLLHUP | POLLNVAL;
    static constexpr SHORT kWritable = POLLWRNORM | POLLERR | POLLHUP;

    static SOCKET socketOf(Native handle) { return static_cast<SOCKET>(handle); }
    static int poll(Entry* entries, std::size_t count, int milliseconds)
    {
        // WSAPoll refuses an empty list, where poll would wait.
        if (count == 0) {
            ::Sleep(milliseconds < 0 ? 50 : static_cast<DWORD>(milliseconds));
            return 0;
        }
        return ::WSAPoll(entries, static_cast<ULONG>(count), milliseconds);
    }
};

// WSAPoll over the sockets watched: no limit on their count, as select
// has (64 sockets unless rebuilt).
using PlatformPoll = WindowsPoll;

} // namespace cryptolink::net

#include "poller_over_poll_list.h"
