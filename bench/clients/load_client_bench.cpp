// The load mode's own cost on the client side, each figure beside a
// baseline measured in the same run:
// - a connection per exchange: vaultcheck-cli's load mode (--connection new)
//   against the least blocking C client, both against baseline_server, at
//   1, 4 and 16 workers, in alternating rounds (target >= 0.9);
// - open loop at 1,000 and 10,000 requests per second: how late each request goes out
//   (schedule lag), beside a bare thread that sleeps to each slot with
//   clock_nanosleep (target: p50 <= 20 us);
// - resident memory of vaultcheck-cli with 1,024 kept-open workers, beside
//   1,024 bare blocking client threads, both against epoll_server (target
//   <= 40 MB).
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "latency_histogram.h"
#include "report/text/load_report_text.h"
#include "load_run.h"
#include "server_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;
// The total for one round, shared by all workers rather than given to each; it is also the divisor
// for the rate and CPU figures.
constexpr std::uint64_t kExchanges = 20000;
const unsigned char kRequest[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

// Takes its values by copy, so sorting leaves the caller's rounds in order. The middle element is
// at size / 2: index 1 of three rounds. The vector must not be empty; callers push one value per
// round first.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// User and system time of this process so far, summed over all its threads, including those
// already joined; child processes are not in it. It means something only as a difference between
// two calls.
double processorSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

struct Rate {
    double perSecond;
    double cpuUsPerExchange;
};

// The least blocking client: a socket with the same two time limits, a
// blocking connect, one send, one read, close; count exchanges in all.
Rate minimalClients(std::uint16_t port, unsigned workers)
{
    // Signed on purpose. fetch_sub returns the value before the subtraction, so the turns 20000
    // down to 1 each do one exchange, then every worker takes one more turn to learn that none are
    // left. With 16 workers the counter ends at -16, which an unsigned type would wrap to a huge
    // number.
    std::atomic<std::int64_t> left{static_cast<std::int64_t>(kExchanges)};
    const sockaddr_in addr = loopback(port);
    const double cpu = processorSeconds();
    const auto began = Clock::now();
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            // On Linux the send time limit bounds connect as well, so both limits have to be set
            // before the connect below.
            const timeval connectLimit{5, 0};
            const timeval replyLimit{15, 0};
            unsigned char reply[4096];
            while (left.fetch_sub(1) > 0) {
                const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &connectLimit, sizeof connectLimit);
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &replyLimit, sizeof replyLimit);
                // The steps run left to right and stop at the first that fails. A recv of 0 (the
                // peer closed) or -1 (an error or the time limit) counts as failure; the failure
                // is printed, its turn stays spent and the worker goes on.
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
                    ::send(fd, kRequest, sizeof kRequest, MSG_NOSIGNAL) != sizeof kRequest ||
                    ::recv(fd, reply, sizeof reply, 0) <= 0) {
                    std::fprintf(stderr, "minimal client: exchange failed\n");
                }
                ::close(fd);
            }
        });
    }
    // The threads use left and addr by reference, so they must end before this function returns;
    // the join also puts the last exchange inside the measured time.
    for (auto& thread : threads) {
        thread.join();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return {static_cast<double>(kExchanges) / seconds,
            (processorSeconds() - cpu) * 1e6 / static_cast<double>(kExchanges)};
}

vaultcheck::ExchangeInputs inputsAt(std::uint16_t port)
{
    vaultcheck::ExchangeInputs inputs;
    inputs.octets = {127, 0, 0, 1};
    inputs.port = port;
    // The same eight bytes as kRequest, written as hex, so both clients send the server the same
    // request.
    inputs.request = "0102030405060708";
    return inputs;
}

Rate loadMode(std::uint16_t port, unsigned workers)
{
    const double cpu = processorSeconds();
    const auto ran = vaultcheck::RunLoad(inputsAt(port), {.repeat = kExchanges, .concurrency = workers});
    // std::get throws if RunLoad returned something other than a report, which ends the benchmark
    // instead of printing figures from a run that never happened.
    const auto& report = std::get<vaultcheck::LoadReport>(ran);
    if (!report.allReplied()) {
        std::fprintf(stderr, "failures: %s", vaultcheck::FormatLoadReport(report).c_str());
    }
    // The rate is the load mode's own figure, while the CPU time spans the whole RunLoad call,
    // set-up included.
    return {report.rate, (processorSeconds() - cpu) * 1e6 / static_cast<double>(kExchanges)};
}

bool connectionPerExchange(std::uint16_t port)
{
    std::printf("a connection per exchange, %llu exchanges per round, median of %d alternating rounds "
                "(target >= 0.90)\n",
                static_cast<unsigned long long>(kExchanges), kRounds);
    std::printf("  %-3s %12s %12s %7s   %14s %14s %7s\n", "C", "load mode/s", "minimal/s", "ratio", "load CPU us/ex",
                "min. CPU us/ex", "ratio");
    bool met = true;
    for (const unsigned workers : {1u, 4u, 16u}) {
        std::vector<double> toolRate, baseRate, toolCpu, baseCpu;
        // Both clients run in every round against the same server, so a slow spell of the machine
        // tends to touch both sides.
        for (int round = 0; round < kRounds; ++round) {
            const Rate base = minimalClients(port, workers);
            const Rate tool = loadMode(port, workers);
            baseRate.push_back(base.perSecond);
            baseCpu.push_back(base.cpuUsPerExchange);
            toolRate.push_back(tool.perSecond);
            toolCpu.push_back(tool.cpuUsPerExchange);
        }
        // A ratio of medians, not a median of per-round ratios. Each worker count has to reach 0.9
        // for the result to be met; the CPU ratio is printed but not judged.
        const double ratio = median(toolRate) / median(baseRate);
        met = met && ratio >= 0.9;
        std::printf("  %-3u %12.0f %12.0f %7.3f   %14.1f %14.1f %7.3f  %s\n", workers, median(toolRate),
                    median(baseRate), ratio, median(toolCpu), median(baseCpu), median(toolCpu) / median(baseCpu),
                    ratio >= 0.9 ? "met" : "MISSED");
    }
    return met;
}

// A bare thread sleeping to each slot of a schedule of perSecond with the
// system's absolute sleep, as a program would without any care: how late
// it wakes, p50 in microseconds.
double bareSleeperLagP50(std::chrono::seconds length, double perSecond)
{
    vaultcheck::LatencyHistogram lag;
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / perSecond));
    // The first slot lies one interval ahead. At 1,000 per second the interval is 1 ms, so two
    // seconds hold about 2,000 slots. Each slot is reckoned from the one before it and not from
    // the wake-up, so lateness does not push the schedule back; a slot already past returns from
    // the sleep at once and records its lag.
    auto slot = Clock::now() + interval;
    const auto end = slot + length;
    for (; slot < end; slot += interval) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(slot.time_since_epoch()).count();
        // Splits nanoseconds into whole seconds and the rest: 5,000,100,000 ns becomes 5 s and
        // 100,000 ns. Using the steady clock's value as an absolute time relies on that clock
        // being CLOCK_MONOTONIC, as it is on Linux.
        const timespec at{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        lag.record(std::chrono::duration<double, std::micro>(Clock::now() - slot).count());
    }
    return lag.percentile(0.5);
}

bool openLoopLag(std::uint16_t port, double perSecond)
{
    constexpr auto kLength = std::chrono::seconds(2);
    std::vector<double> tool, bare;
    for (int round = 0; round < kRounds; ++round) {
        bare.push_back(bareSleeperLagP50(kLength, perSecond));
        const auto ran = vaultcheck::RunLoad(
            inputsAt(port),
            {.duration = kLength, .concurrency = 4, .connection = vaultcheck::Connection::Keep, .rate = perSecond});
        tool.push_back(std::get<vaultcheck::LoadReport>(ran).scheduleLag.percentile(0.5));
    }
    // Only the load mode's lag is judged; the bare thread's shows what the machine itself gives.
    const bool met = median(tool) <= 20;
    std::printf("open loop at %.0f/s, 4 kept-open connections, %lld s, median of %d alternating rounds\n", perSecond,
                static_cast<long long>(kLength.count()), kRounds);
    std::printf("  schedule lag p50: load mode %.1f us, bare clock_nanosleep thread %.1f us, ratio %.3f "
                "(target: load mode <= 20 us: %s)\n",
                median(tool), median(bare), median(tool) / median(bare), met ? "met" : "MISSED");
    return met;
}

// 1,024 blocking client threads each holding a connection and exchanging
// on it for two seconds: the least a process with that many workers holds.
int bareKeptClients(std::uint16_t port)
{
    const sockaddr_in addr = loopback(port);
    // One deadline for all threads, fixed before the first is created, so those started later
    // exchange for a shorter time.
    const auto end = Clock::now() + std::chrono::seconds(2);
    std::vector<std::thread> threads;
    for (int w = 0; w < 1024; ++w) {
        threads.emplace_back([&] {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // Bounds each recv, so a reply that never comes cannot keep a thread, and the join
            // below, waiting much past the deadline.
            const timeval limit{2, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
                ::close(fd);
                return;
            }
            unsigned char reply[4096];
            while (Clock::now() < end && ::send(fd, kRequest, sizeof kRequest, MSG_NOSIGNAL) > 0 &&
                   ::recv(fd, reply, sizeof reply, 0) > 0) {
            }
            ::close(fd);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    return 0;
}

// Peak resident memory of a program run to its end, KiB.
long peakOf(const std::vector<std::string>& args)
{
    // The child's freopen would flush a copy of what is still buffered.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        // Keeps the program's own output out of this benchmark's tables.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // wait4 reports the usage of this one child; getrusage with RUSAGE_CHILDREN would give the
    // largest peak of all children so far, mixing the rounds.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

bool residentAt1024(std::uint16_t port, const char* self)
{
    const std::string p = std::to_string(port);
    std::vector<double> tool, bare;
    for (int round = 0; round < kRounds; ++round) {
        tool.push_back(static_cast<double>(peakOf({VAULTCHECK_CLI, "--connection", "keep", "--concurrency", "1024",
                                                   "--duration", "2s", "--port", p, "127.0.0.1",
                                                   "0102030405060708"})));
        // The baseline is this same program started again with a flag that main looks for, so its
        // threads are measured in a process of their own. execv does not search PATH, so self must
        // be a usable path.
        bare.push_back(static_cast<double>(peakOf({self, "--bare-kept-clients", p})));
    }
    // KiB to decimal megabytes: 30,000 KiB is 30.72 MB.
    const double mb = median(tool) * 1024 / 1e6;
    std::printf("peak resident memory, 1,024 kept-open workers for 2 s, median of %d alternating rounds\n", kRounds);
    std::printf("  vaultcheck-cli %.1f MB, bare blocking threads %.1f MB, ratio %.3f (target: <= 40 MB: %s)\n", mb,
                median(bare) * 1024 / 1e6, median(tool) / median(bare), mb <= 40 ? "met" : "MISSED");
    return mb <= 40;
}

} // namespace

int main(int argc, char** argv)
{
    // Checked before any server starts, because the re-run started by residentAt1024 must only act
    // as a client of the port it is given.
    if (argc == 3 && std::strcmp(argv[1], "--bare-kept-clients") == 0) {
        return bareKeptClients(static_cast<std::uint16_t>(std::atoi(argv[2])));
    }
    testsupport::ServerProcess server(BASELINE_SERVER, {});
    const bool perExchange = connectionPerExchange(server.port());
    const bool lagAt1000 = openLoopLag(server.port(), 1000);
    // The call stands before the &&, so the 10,000 per second run is made and printed even when
    // the 1,000 run missed its target.
    const bool lag = openLoopLag(server.port(), 10000) && lagAt1000;
    // One thread serves every kept connection there.
    testsupport::ServerProcess epoll(EPOLL_SERVER, {});
    const bool resident = residentAt1024(epoll.port(), argv[0]);
    std::printf("targets: connection per exchange %s, schedule lag %s, resident memory %s\n",
                perExchange ? "met" : "MISSED", lag ? "met" : "MISSED", resident ? "met" : "MISSED");
    // A missed target shows only in the printed text; the exit status is 0 either way.
    return 0;
}
