// Pipelined requests on kept-open connections: hsmsim --quiet (its default
// threads) against the single-threaded epoll server, both answering CPCC
// and both driven by the same minimal client, so the ratio is the servers'
// alone. Each client thread holds one blocking connection and, over and
// over, writes 8 requests in one send and reads the 8 replies back. Rounds
// alternate the two servers; the figures are medians of the rounds.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "loopback_client.h"
#include "server_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRoundLength = std::chrono::seconds(2);
constexpr int kRounds = 5;
constexpr int kDepth = 8;
// A CPCC request: the 2-byte length, then 8 bytes. Its reply is itself.
constexpr unsigned char kRequest[] = {0x00, 0x08, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
constexpr std::size_t kBatch = sizeof kRequest * kDepth;

// Reads exactly size bytes; false on an end or an error.
bool readAll(int fd, unsigned char* into, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, into + got, size - got, 0);
        if (n <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

struct Round {
    double rate = 0;          // replies per second
    std::uint64_t failed = 0; // connections that failed or got a wrong reply
};

Round drive(std::uint16_t port, unsigned connections)
{
    unsigned char batch[kBatch];
    for (int i = 0; i < kDepth; ++i) {
        std::memcpy(batch + i * sizeof kRequest, kRequest, sizeof kRequest);
    }
    std::atomic<std::uint64_t> replies{0};
    std::atomic<std::uint64_t> failed{0};
    std::vector<std::thread> threads;
    const auto stopAt = Clock::now() + kRoundLength;
    for (unsigned c = 0; c < connections; ++c) {
        threads.emplace_back([&] {
            const int fd = ConnectToLoopback(port);
            if (fd < 0) {
                ++failed;
                return;
            }
            unsigned char back[kBatch];
            std::uint64_t done = 0;
            while (Clock::now() < stopAt) {
                if (::send(fd, batch, kBatch, MSG_NOSIGNAL) != static_cast<ssize_t>(kBatch) ||
                    !readAll(fd, back, kBatch) || std::memcmp(back, batch, kBatch) != 0) {
                    ++failed;
                    break;
                }
                done += kDepth;
            }
            replies += done;
            ::close(fd);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    return {static_cast<double>(replies.load()) / std::chrono::duration<double>(kRoundLength).count(), failed.load()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    testsupport::ServerProcess epoll(EPOLL_SERVER, {"cpcc"});
    testsupport::ServerProcess hsmsim(HSMSIM,
                                      {"--quiet", "--trx48-port", "-1", "--racal-port", "-1", "--cpcc-port", "0"});
    std::printf("pipelined CPCC requests, %d in flight per connection (written together, then their replies read),\n"
                "%d alternating rounds of %lld s, medians\n",
                kDepth, kRounds, static_cast<long long>(kRoundLength.count()));
    std::printf("%-12s %14s %14s %8s %10s\n", "connections", "epoll server", "hsmsim", "ratio", "target");
    bool met = true;
    for (const unsigned connections : {4u, 16u}) {
        std::vector<double> base;
        std::vector<double> sim;
        std::uint64_t failed = 0;
        for (int round = 0; round < kRounds; ++round) {
            const Round b = drive(epoll.port(), connections);
            const Round s = drive(hsmsim.port(), connections);
            base.push_back(b.rate);
            sim.push_back(s.rate);
            failed += b.failed + s.failed;
        }
        const double ratio = median(sim) / median(base);
        const bool ok = ratio >= 0.8 && failed == 0;
        met = met && ok;
        std::printf("%-12u %14.0f %14.0f %8.3f %10s\n", connections, median(base), median(sim), ratio,
                    ok ? "met" : "MISSED");
        std::printf("  rounds, replies per second:");
        for (int round = 0; round < kRounds; ++round) {
            std::printf(" %.0f/%.0f", sim[round], base[round]);
        }
        std::printf(" (hsmsim/epoll server)\n");
        if (failed != 0) {
            std::printf("  %llu connections failed or got a wrong reply\n", static_cast<unsigned long long>(failed));
        }
    }
    std::printf("target: hsmsim >= 0.80 x the epoll server at 4 and 16 connections: %s\n", met ? "met" : "MISSED");
    std::printf("peak resident memory, KiB: epoll server %ld, hsmsim %ld\n", epoll.peakKiB(), hsmsim.peakKiB());
    return 0;
}
