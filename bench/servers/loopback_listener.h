// The baseline servers' listening socket: 127.0.0.1, a port the system
// chooses, announced on standard output the way hsmsim announces its own.
#ifndef VAULTCHECK_BENCH_LOOPBACK_LISTENER_H
#define VAULTCHECK_BENCH_LOOPBACK_LISTENER_H

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>

// A listening socket of the given type flags, or -1 (after a message).
inline int listenAndAnnounce(const char* name, int typeFlags, const char* framing = "TRX48")
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | typeFlags, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 1024) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
        std::perror(name);
        return -1;
    }
    std::printf("%s: %s on 127.0.0.1:%u\n", name, framing, ntohs(addr.sin_port));
    std::fflush(stdout);
    return listener;
}

#endif
