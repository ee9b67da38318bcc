// The least kept-open client for many connections, for the benchmark only:
// one thread, one epoll loop, each connection with one TRX48 request in
// flight, the next sent as each reply is read. Arguments: seconds,
// connections, port. Connects them all, then exchanges until the seconds
// (counted from the start) have passed, and prints the replies read.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/epoll.h>
#include <vector>

#include "loopback_client.h"

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: epoll_client SECONDS CONNECTIONS PORT\n");
        return 2;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[1]));
    const int connections = std::atoi(argv[2]);
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[3]));
    const unsigned char request[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    const int poller = ::epoll_create1(0);
    for (int c = 0; c < connections; ++c) {
        const int fd = ConnectToLoopback(port);
        if (fd < 0) {
            std::fprintf(stderr, "epoll_client: connection %d did not open\n", c);
            return 1;
        }
        epoll_event event{EPOLLIN, {.fd = fd}};
        ::epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event);
        ::send(fd, request, sizeof request, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    std::vector<epoll_event> ready(256);
    unsigned char reply[4096];
    unsigned long long replies = 0;
    while (std::chrono::steady_clock::now() < until) {
        const int n = ::epoll_wait(poller, ready.data(), static_cast<int>(ready.size()), 100);
        for (int i = 0; i < n; ++i) {
            const int fd = ready[static_cast<std::size_t>(i)].data.fd;
            if (::recv(fd, reply, sizeof reply, MSG_DONTWAIT) > 0) {
                ++replies;
                ::send(fd, request, sizeof request, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
    }
    std::printf("%llu\n", replies);
    return 0;
}
