// The few socket calls the tests make, the same on POSIX and Windows
// Sockets, so a test that needs a raw socket builds for both.
#ifndef TESTSUPPORT_TEST_SOCKETS_H
#define TESTSUPPORT_TEST_SOCKETS_H

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace testsupport {

#ifdef _WIN32
using Socket = SOCKET;
using PollEntry = WSAPOLLFD;
using AddressLength = int;
inline constexpr Socket kNoSocket = INVALID_SOCKET;
inline constexpr int kNoSigpipe = 0;
// The tests use sockets before (or without) the library that starts them.
inline void StartSockets()
{
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}
inline int CloseSocket(Socket s)
{
    return ::closesocket(s);
}
inline int PollSockets(PollEntry* entries, unsigned count, int timeoutMs)
{
    return ::WSAPoll(entries, count, timeoutMs);
}
inline Socket OpenStreamSocket()
{
    StartSockets();
    return ::socket(AF_INET, SOCK_STREAM, 0);
}
inline Socket AcceptFrom(Socket listener)
{
    return ::accept(listener, nullptr, nullptr);
}
#else
using Socket = int;
using PollEntry = pollfd;
using AddressLength = socklen_t;
inline constexpr Socket kNoSocket = -1;
inline constexpr int kNoSigpipe = MSG_NOSIGNAL;
inline void StartSockets()
{
}
inline int CloseSocket(Socket s)
{
    return ::close(s);
}
inline int PollSockets(PollEntry* entries, unsigned count, int timeoutMs)
{
    return ::poll(entries, count, timeoutMs);
}
// Not inherited by the programs tests start.
inline Socket OpenStreamSocket()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}
inline Socket AcceptFrom(Socket listener)
{
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}
#endif

} // namespace testsupport

#endif
