// hsmsim, as a process of its own, under abuse: a thousand idle
// connections, a stream of malformed frames, connections reset in the
// middle of a request. It must keep serving, and its memory stay bounded.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "cryptolink.h"
#include "process_probe.h"
#include "server_process.h"
#include "test_exchange.h"

namespace {

int connectTo(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void resetClose(int fd)
{
    const linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd);
}

bool servesARequest(std::uint16_t port)
{
    vaultcheck::ExchangeInputs in;
    in.octets = {127, 0, 0, 1};
    in.port = port;
    in.commandType = 1;
    in.headerLength = 8;
    in.request = "NC";
    return vaultcheck::RunTestExchange(in).replyText == "ND007B4D1C9E2F6A80350007-0001";
}

TEST(HsmsimAbuse, StaysUpServingAndBounded)
{
    secSetTimeouts(2000, 2000);
    testsupport::ServerProcess hsm(HSMSIM, {"--quiet", "--trx48-port", "-1", "--racal-port", "0", "--cpcc-port", "-1",
                                            "--max-connections", "512", "--idle-timeout", "30"});
    ASSERT_TRUE(servesARequest(hsm.port()));

    // A thousand connections that say nothing: past the limit the longest
    // idle make room, and others are still served.
    std::vector<int> idle;
    for (int i = 0; i < 1000; ++i) {
        const int fd = connectTo(hsm.port());
        ASSERT_GE(fd, 0) << "connection " << i;
        idle.push_back(fd);
    }
    EXPECT_TRUE(servesARequest(hsm.port()));

    // Garbage: oversized prefixes and random bytes; each connection ends.
    for (int i = 0; i < 300; ++i) {
        const int fd = connectTo(hsm.port());
        ASSERT_GE(fd, 0);
        unsigned char garbage[64];
        for (std::size_t b = 0; b < sizeof garbage; ++b) {
            garbage[b] = static_cast<unsigned char>((i * 131 + static_cast<int>(b) * 17) ^ 0xFF);
        }
        garbage[0] = 0xFF;  // a length no request has
        ::send(fd, garbage, sizeof garbage, MSG_NOSIGNAL);
        ::close(fd);
    }
    // Requests cut off by a reset halfway through.
    for (int i = 0; i < 300; ++i) {
        const int fd = connectTo(hsm.port());
        ASSERT_GE(fd, 0);
        const unsigned char half[] = {0x00, 0x40, 'H', 'D', 'R'};
        ::send(fd, half, sizeof half, MSG_NOSIGNAL);
        resetClose(fd);
    }
    EXPECT_TRUE(servesARequest(hsm.port()));
    for (const int fd : idle) {
        resetClose(fd);
    }
    EXPECT_TRUE(servesARequest(hsm.port()));
    EXPECT_TRUE(hsm.alive());

    const long peak = hsm.peakKiB();
    std::printf("hsmsim under abuse: peak resident memory %ld KiB\n", peak);
    // Sanitizer builds carry shadow memory; the plain build must stay small.
    EXPECT_LT(peak, soak::underAddressSanitizer() ? 512 * 1024 : 32 * 1024);
    secSetTimeouts(5000, 15000);
}

} // namespace
