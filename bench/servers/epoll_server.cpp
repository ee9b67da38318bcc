// The least kept-open TRX48 server there can be, for the benchmark only: one
// thread, one epoll loop, each read answered at once, in one send, with 'A'
// "00" and the request. With the argument "cpcc" it answers CPCC instead,
// whose reply is its request: each read is sent back as it came, which
// answers every whole frame in it however many there are, in order.
// It prints its port and serves until killed.
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "loopback_listener.h"

int main(int argc, char** argv)
{
    const bool cpcc = argc > 1 && std::strcmp(argv[1], "cpcc") == 0;
    const std::size_t lead = cpcc ? 0 : 3; // the bytes sent before the request
    const int listener = listenAndAnnounce("epoll baseline", SOCK_NONBLOCK, cpcc ? "CPCC" : "TRX48");
    if (listener < 0) {
        return 1;
    }

    const int on = 1;
    const int poller = ::epoll_create1(0);
    epoll_event event{EPOLLIN, {.fd = listener}};
    ::epoll_ctl(poller, EPOLL_CTL_ADD, listener, &event);
    epoll_event ready[64];
    unsigned char buffer[4096 + 3];
    for (;;) {
        const int n = ::epoll_wait(poller, ready, 64, -1);
        for (int i = 0; i < n; ++i) {
            const int fd = ready[i].data.fd;
            if (fd == listener) {
                int client = 0;
                while ((client = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0) {
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    epoll_event added{EPOLLIN, {.fd = client}};
                    ::epoll_ctl(poller, EPOLL_CTL_ADD, client, &added);
                }
                continue;
            }
            const ssize_t got = ::recv(fd, buffer + 3, 4096, 0);
            if (got <= 0) {
                ::close(fd);
                continue;
            }
            buffer[0] = 'A';
            buffer[1] = '0';
            buffer[2] = '0';
            ::send(fd, buffer + 3 - lead, static_cast<std::size_t>(got) + lead, MSG_NOSIGNAL);
        }
    }
}
