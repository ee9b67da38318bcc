// Kept-open connections at 1, 4 and 16 workers, in the same run: a minimal
// baseline (blocking clients against a single-threaded epoll server)
// against vaultcheck-cli's load mode (--connection keep) driving the same
// server, and driving hsmsim --quiet with its default threads; then one
// open-loop run against hsmsim at half its closed-loop maximum.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "latency_histogram.h"
#include "load_report.h"
#include "load_run.h"
#include "server_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSeconds = std::chrono::seconds(2);

struct Figures {
    double rate;
    double p50Us;
    double p99Us;
};

// Blocking clients with nothing between them and the socket.
Figures baselineClients(std::uint16_t port, unsigned workers)
{
    std::atomic<std::uint64_t> total{0};
    std::vector<vaultcheck::LatencyHistogram> latencies(workers);
    std::vector<std::thread> threads;
    const auto stopAt = Clock::now() + kSeconds;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(port);
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                ::close(fd);
                return;
            }
            const unsigned char request[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
            unsigned char reply[64];
            std::uint64_t done = 0;
            while (Clock::now() < stopAt) {
                const auto began = Clock::now();
                if (::send(fd, request, sizeof request, MSG_NOSIGNAL) != sizeof request ||
                    ::recv(fd, reply, sizeof reply, 0) <= 0) {
                    break;
                }
                latencies[w].record(std::chrono::duration<double, std::micro>(Clock::now() - began).count());
                ++done;
            }
            total += done;
            ::close(fd);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    vaultcheck::LatencyHistogram all;
    for (const auto& latency : latencies) {
        all.merge(latency);
    }
    return {static_cast<double>(total) / std::chrono::duration<double>(kSeconds).count(), all.percentile(0.5),
            all.percentile(0.99)};
}

Figures loadTool(std::uint16_t port, unsigned workers, double rate = 0)
{
    vaultcheck::ExchangeInputs inputs;
    inputs.octets = {127, 0, 0, 1};
    inputs.port = port;
    inputs.request = "0102030405060708";
    const auto ran = vaultcheck::RunLoad(
        inputs,
        {.duration = kSeconds, .concurrency = workers, .connection = vaultcheck::Connection::Keep, .rate = rate});
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    if (!report.allReplied()) {
        std::fprintf(stderr, "failures at port %u: %s", port, vaultcheck::FormatLoadReport(report).c_str());
    }
    return {report.rate, report.latency.percentile(0.5), report.latency.percentile(0.99)};
}

void row(const char* what, unsigned workers, const Figures& f, const Figures& base)
{
    std::printf("%-34s %3u %12.0f %10.1f %10.1f %8.3f\n", what, workers, f.rate, f.p50Us, f.p99Us, f.rate / base.rate);
}

} // namespace

int main()
{
    testsupport::ServerProcess epoll(EPOLL_SERVER, {});
    testsupport::ServerProcess hsmsim(HSMSIM,
                                      {"--quiet", "--trx48-port", "0", "--racal-port", "-1", "--cpcc-port", "-1"});
    std::printf("kept-open connections, %lld s per run, TRX48 8-byte request\n",
                static_cast<long long>(kSeconds.count()));
    std::printf("%-34s %3s %12s %10s %10s %8s\n", "", "C", "per second", "p50 us", "p99 us", "ratio");
    Figures hsmsimAt16{};
    for (const unsigned workers : {1u, 4u, 16u}) {
        const Figures base = baselineClients(epoll.port(), workers);
        const Figures tool = loadTool(epoll.port(), workers);
        const Figures sim = loadTool(hsmsim.port(), workers);
        row("baseline clients -> epoll server", workers, base, base);
        row("vaultcheck-cli keep -> epoll server", workers, tool, base);
        row("vaultcheck-cli keep -> hsmsim", workers, sim, base);
        if (workers == 16) {
            hsmsimAt16 = sim;
            std::printf("targets at 16: tool alone %.3f (>= 0.9: %s); tool + hsmsim %.3f (>= 0.8: %s)\n",
                        tool.rate / base.rate, tool.rate / base.rate >= 0.9 ? "met" : "MISSED", sim.rate / base.rate,
                        sim.rate / base.rate >= 0.8 ? "met" : "MISSED");
        }
    }
    const double half = hsmsimAt16.rate / 2;
    const Figures open = loadTool(hsmsim.port(), 16, half);
    std::printf("open loop at %.0f/s (half the closed-loop maximum), 16 workers -> hsmsim: %.0f/s, p50 %.1f us, "
                "p99 %.1f us\n",
                half, open.rate, open.p50Us, open.p99Us);
    return 0;
}
