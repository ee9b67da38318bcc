// Kept-open connections at 1, 4 and 16 workers, in alternating rounds of
// the same run, medians of three:
// - pipeline 1: the least blocking clients (send, read, again) against a
//   single-threaded epoll server, beside vaultcheck-cli's load mode
//   (--connection keep) driving the same server, and driving hsmsim --quiet;
// - pipeline 8: the least pipelining clients (eight CPCC frames in flight on
//   each connection, one sent for each reply read) against the same epoll
//   server echoing frames, beside the load mode with --pipeline 8;
// then one open-loop run against hsmsim at half its closed-loop maximum.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "latency_histogram.h"
#include "report/text/load_report_text.h"
#include "load_run.h"
#include "loopback_client.h"
#include "server_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSeconds = std::chrono::seconds(2);
constexpr int kRounds = 3;
// Sets both the frames the bare pipelining client keeps in flight and the pipeline given to the
// load mode, so the two sides of the 8-deep rows stay comparable.
constexpr unsigned kDeep = 8;

// One run's result: completed exchanges per second, with latency percentiles in microseconds. A
// client that does not time its exchanges leaves both percentiles at 0.
struct Figures {
    double rate;
    double p50Us;
    double p99Us;
};

// Blocking clients with nothing between them and the socket: one TRX48
// request, one read, again.
Figures baselineClients(std::uint16_t port, unsigned workers)
{
    std::atomic<std::uint64_t> total{0};
    // One histogram per worker, so recording needs no lock; they are merged only after every
    // thread has been joined.
    std::vector<vaultcheck::LatencyHistogram> latencies(workers);
    std::vector<std::thread> threads;
    // The deadline is fixed before any thread starts, so connecting counts against the window. The
    // rate divides by the nominal 2 s: 100,000 exchanges give 50,000 per second.
    const auto stopAt = Clock::now() + kSeconds;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            const int fd = ConnectToLoopback(port);
            if (fd < 0) {
                return;
            }
            const unsigned char request[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
            unsigned char reply[64];
            std::uint64_t done = 0;
            while (Clock::now() < stopAt) {
                const auto began = Clock::now();
                // A failed send returns -1, which converts to a huge unsigned value here and so
                // still differs from the request size. One read is taken as the whole reply, which
                // is 11 bytes from the epoll server: its 3 lead bytes and the 8 sent.
                if (::send(fd, request, sizeof request, MSG_NOSIGNAL) != sizeof request ||
                    ::recv(fd, reply, sizeof reply, 0) <= 0) {
                    break;
                }
                latencies[w].record(std::chrono::duration<double, std::micro>(Clock::now() - began).count());
                ++done;
            }
            // Added once per thread, so the timed loop never touches the shared counter.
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

// Pipelining clients with nothing between them and the socket: kDeep CPCC
// frames of 8 bytes in flight; each read counts the whole replies it
// completes and sends as many frames again in one write.
Figures pipeliningClients(std::uint16_t port, unsigned workers)
{
    // Two length bytes and an 8-byte body.
    constexpr std::size_t kFrame = 10;
    std::atomic<std::uint64_t> total{0};
    std::vector<std::thread> threads;
    const auto stopAt = Clock::now() + kSeconds;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            const int fd = ConnectToLoopback(port);
            if (fd < 0) {
                return;
            }
            unsigned char frames[kDeep * kFrame];
            for (unsigned i = 0; i < kDeep; ++i) {
                // The frames are all identical, so any prefix of the array can stand for whichever
                // frames have just been answered.
                const unsigned char frame[kFrame] = {0x00, 0x08, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
                std::copy(frame, frame + kFrame, frames + i * kFrame);
            }
            std::uint64_t done = 0;
            // Bytes of a reply that has begun but not ended, carried from one read to the next
            // because TCP keeps no frame boundaries.
            std::size_t partial = 0;
            unsigned char reply[4096];
            bool ok = ::send(fd, frames, sizeof frames, MSG_NOSIGNAL) == sizeof frames;
            while (ok && Clock::now() < stopAt) {
                const ssize_t got = ::recv(fd, reply, sizeof reply, 0);
                if (got <= 0) {
                    break;
                }
                partial += static_cast<std::size_t>(got);
                // With nothing carried over, a read of 25 bytes completes 2 replies and leaves 5;
                // a following read of 15 makes 20, which completes 2 more and leaves 0. The echo
                // never returns more than the 80 bytes in flight, so the count stays within the
                // frames array.
                const std::size_t whole = partial / kFrame;
                partial %= kFrame;
                done += whole;
                const auto bytes = static_cast<ssize_t>(whole * kFrame);
                // A read that completes no reply sends nothing and the loop goes on; otherwise as
                // many frames leave as were answered, which keeps the depth at kDeep.
                ok = whole == 0 || ::send(fd, frames, static_cast<std::size_t>(bytes), MSG_NOSIGNAL) == bytes;
            }
            total += done;
            ::close(fd);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    return {static_cast<double>(total) / std::chrono::duration<double>(kSeconds).count(), 0, 0};
}

// A rate of 0 is what the closed-loop runs pass. The pipeline also picks the framing, so the port
// must belong to a server speaking TRX48 at 1 and CPCC above 1.
Figures loadTool(std::uint16_t port, unsigned workers, unsigned pipeline = 1, double rate = 0)
{
    vaultcheck::ExchangeInputs inputs;
    inputs.octets = {127, 0, 0, 1};
    inputs.port = port;
    inputs.type = pipeline > 1 ? vaultcheck::CommandType::Cpcc : vaultcheck::CommandType::Trx48;
    // The same eight bytes the bare clients send, written in hex.
    inputs.request = "0102030405060708";
    const auto ran = vaultcheck::RunLoad(inputs, {.duration = kSeconds,
                                                  .concurrency = workers,
                                                  .connection = vaultcheck::Connection::Keep,
                                                  .pipeline = pipeline,
                                                  .rate = rate});
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    // Failures go to standard error, apart from the table, and the run's figures are still
    // returned and enter the median.
    if (!report.allReplied()) {
        std::fprintf(stderr, "failures at port %u: %s", port, vaultcheck::FormatLoadReport(report).c_str());
    }
    return {report.rate, report.latency.percentile(0.5), report.latency.percentile(0.99)};
}

// Takes its own copy to sort and needs at least one run. The percentiles returned are those of the
// run with the median rate, not medians themselves.
Figures medianOf(std::vector<Figures> runs)
{
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.rate < b.rate; });
    return runs[runs.size() / 2];
}

void row(const char* what, unsigned workers, const Figures& f, const Figures& base, double target)
{
    const double ratio = f.rate / base.rate;
    std::printf("%-38s %3u %12.0f %10.1f %10.1f %8.3f  %s\n", what, workers, f.rate, f.p50Us, f.p99Us, ratio,
                target == 0 ? "" : ratio >= target ? "met" : "MISSED");
}

} // namespace

int main()
{
    testsupport::ServerProcess epoll(EPOLL_SERVER, {});
    // Echo mode is needed for pipelining: the default mode puts its 3 lead bytes before each read,
    // not each frame, which would upset the client's count by frame size.
    testsupport::ServerProcess echo(EPOLL_SERVER, {"cpcc"});
    testsupport::ServerProcess hsmsim(HSMSIM,
                                      {"--quiet", "--trx48-port", "0", "--racal-port", "-1", "--cpcc-port", "-1"});
    std::printf("kept-open connections, %lld s per run, 8-byte requests, median of %d alternating rounds "
                "(rate; latency of that run)\n",
                static_cast<long long>(kSeconds.count()), kRounds);
    std::printf("%-38s %3s %12s %10s %10s %8s\n", "", "C", "per second", "p50 us", "p99 us", "ratio");
    Figures hsmsimAt16{};
    bool met = true;
    // Three worker counts, three rounds and five runs of 2 s each take about 90 s.
    for (const unsigned workers : {1u, 4u, 16u}) {
        std::map<std::string, std::vector<Figures>> runs;
        // Each round runs all five pairings in turn, so a slow spell of the machine tends to touch
        // them all rather than one.
        for (int round = 0; round < kRounds; ++round) {
            runs["base"].push_back(baselineClients(epoll.port(), workers));
            runs["tool"].push_back(loadTool(epoll.port(), workers));
            runs["sim"].push_back(loadTool(hsmsim.port(), workers));
            runs["base8"].push_back(pipeliningClients(echo.port(), workers));
            runs["tool8"].push_back(loadTool(echo.port(), workers, kDeep));
        }
        const Figures base = medianOf(runs["base"]);
        const Figures tool = medianOf(runs["tool"]);
        const Figures base8 = medianOf(runs["base8"]);
        const Figures tool8 = medianOf(runs["tool8"]);
        row("baseline clients -> epoll server", workers, base, base, 0);
        row("vaultcheck-cli keep -> epoll server", workers, tool, base, 0.9);
        row("vaultcheck-cli keep -> hsmsim", workers, medianOf(runs["sim"]), base, workers == 16 ? 0.8 : 0);
        row("pipelining clients, 8 deep -> epoll", workers, base8, base8, 0);
        row("vaultcheck-cli --pipeline 8 -> epoll", workers, tool8, base8, 0.9);
        // Only the two load mode comparisons count here; the hsmsim row's 0.8 target at 16 workers
        // shows in that row alone.
        met = met && tool.rate >= 0.9 * base.rate && tool8.rate >= 0.9 * base8.rate;
        if (workers == 16) {
            hsmsimAt16 = medianOf(runs["sim"]);
        }
    }
    std::printf("targets: the load mode >= 0.9 x the least client at pipeline 1 and 8, each count: %s\n",
                met ? "met" : "MISSED");
    // Relies on 16 being among the worker counts above: without it this would be 0, which loadTool
    // passes on as a closed-loop run.
    const double half = hsmsimAt16.rate / 2;
    const Figures open = loadTool(hsmsim.port(), 16, 1, half);
    std::printf("open loop at %.0f/s (half the closed-loop maximum), 16 workers -> hsmsim: %.0f/s, p50 %.1f us, "
                "p99 %.1f us\n",
                half, open.rate, open.p50Us, open.p99Us);
    // The exit status is 0 whether or not the targets were met; the verdict is in the printed
    // text.
    return 0;
}
