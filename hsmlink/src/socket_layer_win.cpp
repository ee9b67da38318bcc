// The socket seam on Windows: Windows Sockets asked for version 1.1 when the
// library is loaded, non-blocking sockets, and every wait a select() on the
// time left before the deadline (a blocking connect would not honour any
// limit, and select reports a failed connect where WSAPoll on older
// systems does not).
#include "socket_layer.h"

#include <algorithm>

// Windows Sockets 2 before windows.h, which would bring the old one.
#include <winsock2.h>

#include <windows.h>

namespace {

// The version the library asks for and must get.
constexpr WORD kWinsock11 = 0x0101;

} // namespace

namespace cryptolink::net {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket can be written (or has failed) or read, or the
// deadline passes.
bool waitFor(Handle socket, bool forWrite, const Deadline& deadline)
{
    const auto s = static_cast<SOCKET>(socket);
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    timeval wait{};
    timeval* limit = nullptr;
    if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::microseconds>(*deadline - Clock::now()).count();
        const long long us = left > 0 ? left : 0;
        wait.tv_sec = static_cast<long>(us / 1000000);
        wait.tv_usec = static_cast<long>(us % 1000000);
        limit = &wait;
    }
    const int count = ::select(0, forWrite ? nullptr : &ready, forWrite ? &ready : nullptr, &failed, limit);
    return count > 0 && FD_ISSET(s, &ready) && !FD_ISSET(s, &failed);
}

} // namespace

std::uint32_t parseDotted(const char* text)
{
    return ::inet_addr(text);
}

Handle openStream()
{
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        return -1;
    }
    // Non-blocking, so that every wait is a select on the time that is left.
    u_long on = 1;
    if (::ioctlsocket(s, FIONBIO, &on) != 0) {
        ::closesocket(s);
        return -1;
    }
    // The caller's handle is 32 bits, as the system's handles are in value.
    return static_cast<Handle>(s);
}

bool connectTo(Handle socket, std::uint32_t address, std::uint16_t port, const Deadline& deadline)
{
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    const auto s = static_cast<SOCKET>(socket);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
        return true;
    }
    if (::WSAGetLastError() != WSAEWOULDBLOCK) {
        return false;
    }
    int error = 0;
    int size = sizeof error;
    return waitFor(socket, true, deadline) &&
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0 && error == 0;
}

long sendAll(Handle socket, const void* data, std::size_t size, const Deadline& deadline)
{
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    // No SIGPIPE on this system: a peer that has gone is just an error.
    do {
        const int chunk = static_cast<int>(std::min<std::size_t>(size - done, 1 << 30));
        const int sent = ::send(static_cast<SOCKET>(socket), bytes + done, chunk, 0);
        if (sent >= 0) {
            done += static_cast<std::size_t>(sent);
        } else if (::WSAGetLastError() != WSAEWOULDBLOCK || !waitFor(socket, true, deadline)) {
            return done > 0 ? static_cast<long>(done) : -1;
        }
    } while (done < size);
    return static_cast<long>(done);
}

long receiveOnce(Handle socket, void* data, std::size_t size, const Deadline& deadline)
{
    for (;;) {
        if (!waitFor(socket, false, deadline)) {
            return -1;
        }
        const int got = ::recv(static_cast<SOCKET>(socket), static_cast<char*>(data), static_cast<int>(size), 0);
        if (got >= 0) {
            return got;
        }
        if (::WSAGetLastError() != WSAEWOULDBLOCK) {
            return -1;
        }
    }
}

void closeHandle(Handle socket)
{
    ::closesocket(static_cast<SOCKET>(socket));
}

} // namespace cryptolink::net

// The library's load: Windows Sockets 1.1 for the process, exactly that
// version, or the load fails (and with it the start of a program that
// imports the library). Only a failed start is undone; after a good one the
// end of the process releases the socket layer.
extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/)
{
    if (reason != DLL_PROCESS_ATTACH) {
        return TRUE;
    }
    WSADATA data{};
    if (::WSAStartup(kWinsock11, &data) != 0 || data.wVersion != kWinsock11) {
        ::WSACleanup();
        return FALSE;
    }
    return TRUE;
}
