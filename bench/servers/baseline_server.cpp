// The least TRX48 server there can be, for the benchmark only: blocking
// threads that accept, read once, answer 'A' "00" and the request at once,
// and log nothing. It prints its port and serves until killed.
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "loopback_listener.h"
#include <vector>

int main()
{
    const int listener = listenAndAnnounce("baseline", 0);
    if (listener < 0) {
        return 1;
    }

    std::vector<std::thread> workers;
    for (int i = 0; i < 32; ++i) {
        workers.emplace_back([listener] {
            unsigned char buffer[4096 + 3];
            for (;;) {
                const int fd = ::accept(listener, nullptr, nullptr);
                if (fd < 0) {
                    continue;
                }
                ssize_t n = 0;
                while ((n = ::recv(fd, buffer + 3, 4096, 0)) > 0) {
                    buffer[0] = 'A';
                    buffer[1] = '0';
                    buffer[2] = '0';
                    ::send(fd, buffer, static_cast<std::size_t>(n) + 3, MSG_NOSIGNAL);
                }
                ::close(fd);
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
}
