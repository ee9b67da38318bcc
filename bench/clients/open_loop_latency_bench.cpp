// Open loop against a server that holds each reply 1 ms (hsmsim --fault
// delay): the load mode's latency beside an independent open-loop client's
// with the same connections, rate and slots, in alternating rounds of the
// same run, medians of three; and the load mode's schedule lag. Latency is
// measured from each request's slot by both, so a request sent late counts
// against the client that sent it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/epoll.h>
#include <vector>

#include "load_run.h"
#include "loopback_client.h"
#include "server_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr auto kLength = std::chrono::seconds(2);
constexpr unsigned kConnections = 32;
// The independent client waits for replies until this short of each slot,
// then looks for them without waiting until the slot comes.
constexpr auto kSpin = std::chrono::microseconds(100);

struct Figures {
    double p50 = 0;
    double p99 = 0;
    double lagP50 = 0; // the load mode's only
};

double percentile(std::vector<double> values, double share)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

timespec timespecOf(Clock::duration left)
{
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(left, Clock::duration::zero())).count();
    return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

// One thread, one epoll loop: slot k goes out on connection k % count,
// each reply read ends its connection's request. TRX48, a reply to a read.
Figures independentClient(std::uint16_t port, double perSecond)
{
    const unsigned char request[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    const int poller = ::epoll_create1(0);
    std::vector<int> sockets;
    for (unsigned c = 0; c < kConnections; ++c) {
        const int fd = ConnectToLoopback(port);
        if (fd < 0) {
            std::fprintf(stderr, "independent client: connection %u did not open\n", c);
            return {};
        }
        epoll_event event{EPOLLIN, {.u32 = c}};
        ::epoll_ctl(poller, EPOLL_CTL_ADD, fd, &event);
        sockets.push_back(fd);
    }
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / perSecond));
    const Clock::time_point start = Clock::now() + std::chrono::milliseconds(10);
    const Clock::time_point end = start + kLength;
    std::vector<Clock::time_point> slotOf(kConnections);
    std::vector<bool> waiting(kConnections, false);
    std::vector<double> latencies;
    unsigned inFlight = 0;
    unsigned long long k = 0;
    Clock::time_point next = start;
    epoll_event ready[64];
    unsigned char reply[4096];
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (next < end && now >= next) {
            const auto c = static_cast<unsigned>(k % kConnections);
            if (!waiting[c]) {
                ::send(sockets[c], request, sizeof request, MSG_NOSIGNAL);
                slotOf[c] = next;
                waiting[c] = true;
                ++inFlight;
            }
            ++k;
            next = start + static_cast<long long>(k) * interval;
            continue;
        }
        if (next >= end && inFlight == 0) {
            break;
        }
        // Replies are waited for until kSpin short of the next slot, then
        // looked for without waiting until it comes.
        const Clock::duration left = next < end ? next - now : std::chrono::milliseconds(10);
        const timespec wait = timespecOf(left > kSpin ? left - kSpin : Clock::duration::zero());
        const int n = ::epoll_pwait2(poller, ready, 64, &wait, nullptr);
        for (int i = 0; i < n; ++i) {
            const unsigned c = ready[i].data.u32;
            if (::recv(sockets[c], reply, sizeof reply, MSG_DONTWAIT) > 0 && waiting[c]) {
                latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - slotOf[c]).count());
                waiting[c] = false;
                --inFlight;
            }
        }
    }
    for (const int fd : sockets) {
        ::close(fd);
    }
    ::close(poller);
    return {percentile(latencies, 0.5), percentile(latencies, 0.99), 0};
}

Figures loadMode(std::uint16_t port, double perSecond)
{
    vaultcheck::ExchangeInputs inputs;
    inputs.octets = {127, 0, 0, 1};
    inputs.port = port;
    inputs.request = "0102030405060708";
    const auto ran = vaultcheck::RunLoad(inputs,
                                         {.duration = kLength,
                                          .concurrency = kConnections,
                                          .connection = vaultcheck::Connection::Keep,
                                          .rate = perSecond});
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    if (!report.allReplied()) {
        std::fprintf(stderr, "load mode: not every request was answered\n");
    }
    return {report.latency.percentile(0.5), report.latency.percentile(0.99), report.scheduleLag.percentile(0.5)};
}

} // namespace

int main()
{
    testsupport::ServerProcess server(HSMSIM,
                                      {"--quiet", "--trx48-port", "0", "--racal-port", "-1", "--cpcc-port", "-1",
                                       "--fault", "delay", "--delay-ms", "1"});
    std::printf("open loop, %u kept-open connections, %lld s, against a server holding each reply 1 ms, "
                "median of %d alternating rounds\n",
                kConnections, static_cast<long long>(kLength.count()), kRounds);
    bool met = true;
    for (const double perSecond : {1000.0, 10000.0}) {
        std::vector<double> toolP50, toolP99, lag, otherP50, otherP99;
        for (int round = 0; round < kRounds; ++round) {
            for (const bool tool : {round % 2 == 0, round % 2 != 0}) {
                const Figures f =
                    tool ? loadMode(server.port(), perSecond) : independentClient(server.port(), perSecond);
                (tool ? toolP50 : otherP50).push_back(f.p50);
                (tool ? toolP99 : otherP99).push_back(f.p99);
                if (tool) {
                    lag.push_back(f.lagP50);
                }
            }
        }
        const double ratio = median(toolP50) / median(otherP50);
        const bool here = ratio <= 1.05 && median(lag) <= 20;
        met = met && here;
        std::printf("  %6.0f/s: latency p50 load mode %.1f us, independent client %.1f us, ratio %.3f; "
                    "p99 %.1f / %.1f us; schedule lag p50 %.1f us (targets: ratio <= 1.05, lag <= 20 us: %s)\n",
                    perSecond, median(toolP50), median(otherP50), ratio, median(toolP99), median(otherP99), median(lag),
                    here ? "met" : "MISSED");
        std::fflush(stdout);
    }
    return met ? 0 : 1;
}
