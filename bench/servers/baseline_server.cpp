// The least TRX48 server there can be, for the benchmark only: blocking
// threads that accept, read once, answer 'A' "00" and the request at once,
// and log nothing. It prints its port and serves until killed.
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

int main()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 1024) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
        std::perror("baseline_server");
        return 1;
    }
    std::printf("baseline: TRX48 on 127.0.0.1:%u\n", ntohs(addr.sin_port));
    std::fflush(stdout);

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
