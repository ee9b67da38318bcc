/*
 * The Windows Sockets counterpart of the same four calls. Connect starts on a non-blocking socket,
 * waits in select up to the deadline, then goes back to blocking mode with a send and a read
 * timeout. The SOCKET travels as a Handle and belongs to the caller until Close. Failures in Send
 * and Receive come back as -1, without the cause.
 */
#include "stream_socket.h"

#include <algorithm>
#include <cstring>
#include <winsock2.h>

namespace vaultcheck::stream {

namespace {

using Clock = std::chrono::steady_clock;

// Writable (connected) by the deadline; select, since it reports a failed
// connect where WSAPoll on older systems does not.
bool connectedBy(SOCKET s, Clock::time_point deadline)
{
    // select reports through the sets it is given, so they are filled anew for the call: a connect
    // that succeeds shows in the write set, one that fails in the except set.
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    // Clamped at 0 because select rejects a negative timeout; with 0 it checks once and returns.
    // 1500000 us left becomes 1 s and 500000 us.
    const auto left =
        std::max<long long>(0, std::chrono::ceil<std::chrono::microseconds>(deadline - Clock::now()).count());
    timeval wait{static_cast<long>(left / 1000000), static_cast<long>(left % 1000000)};
    return ::select(0, nullptr, &ready, &failed, &wait) > 0 && FD_ISSET(s, &ready) && !FD_ISSET(s, &failed);
}

} // namespace

Outcome Connect(const std::array<std::uint8_t, 4>& octets, std::int32_t port, std::chrono::milliseconds connectLimit,
                std::chrono::milliseconds replyLimit, Handle& handle)
{
    handle = kNone;
    // The process's sockets are started by cryptolink.dll when it loads.
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return Outcome::NoLocalSocket;
    }
    const BOOL on = TRUE;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<u_short>(port));
    std::memcpy(&peer.sin_addr, octets.data(), 4);
    // WSAEWOULDBLOCK is the normal answer of a non-blocking connect under way; other errors fail
    // at once, without a wait.
    const bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 ||
        (::WSAGetLastError() == WSAEWOULDBLOCK && connectedBy(s, Clock::now() + connectLimit));
    if (!connected) {
        ::closesocket(s);
        return Outcome::ConnectFailed;
    }
    // Back to blocking, since the timeouts set below act on blocking calls only.
    nonBlocking = 0;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    // Windows takes these timeouts as a DWORD of milliseconds, not as a timeval; 0 means no limit.
    const auto sendLimit = static_cast<DWORD>(connectLimit.count());
    const auto readLimit = static_cast<DWORD>(replyLimit.count());
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&sendLimit), sizeof sendLimit);
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&readLimit), sizeof readLimit);
    handle = static_cast<Handle>(s);
    return Outcome::Reply;
}

long Send(Handle handle, const unsigned char* data, std::size_t size)
{
    // The length parameter is an int, so a larger size is cut to 1 << 30 bytes; the count returned
    // tells the caller how far it got.
    const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
    const int n = ::send(static_cast<SOCKET>(handle), reinterpret_cast<const char*>(data), chunk, 0);
    return n > 0 ? n : -1;
}

long Receive(Handle handle, unsigned char* into, std::size_t size)
{
    const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
    const int n = ::recv(static_cast<SOCKET>(handle), reinterpret_cast<char*>(into), chunk, 0);
    // 0 is passed on unchanged, so the caller can tell a closed peer from a failure.
    return n < 0 ? -1 : n;
}

void Close(Handle handle)
{
    ::closesocket(static_cast<SOCKET>(handle));
}

} // namespace vaultcheck::stream
