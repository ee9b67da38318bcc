// Kept-open connections by the thousand, pipeline 1: vaultcheck-cli's load
// mode on one event loop (--threads 1) beside the least single-threaded
// epoll client with the same connections, both against single-threaded
// epoll servers, in alternating rounds of the same run, medians of three.
// A process may hold fewer descriptors than the largest count needs, and
// one port pair has fewer than 30,000 source ports: above kPerProcess
// connections the run is split over several servers, each driven by a
// client process of its own, both kinds alike. Each figure: replies per
// second, CPU (user and system) per reply, and user-space memory per
// connection (the peak resident memory, VmHWM, above the same client's
// with one connection).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "server_process.h"

namespace {

constexpr int kRounds = 3;
constexpr double kSeconds = 3;
constexpr unsigned kPerProcess = 16000;

struct Child {
    pid_t pid = -1;
    int output = -1;
};

Child start(const std::vector<std::string>& args)
{
    int pipes[2];
    if (::pipe(pipes) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipes[1], 1);
        ::close(pipes[0]);
        ::close(pipes[1]);
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipes[1]);
    return {pid, pipes[0]};
}

struct Ran {
    double replies = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
};

Ran finish(const Child& child, bool json)
{
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(child.output, buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(child.output);
    int status = 0;
    rusage usage{};
    ::wait4(child.pid, &status, 0, &usage);
    Ran ran;
    ran.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    ran.peakKiB = usage.ru_maxrss;
    try {
        ran.replies = json ? nlohmann::json::parse(out)["outcomes"]["reply"].get<double>() : std::stod(out);
    } catch (const std::exception&) {
        std::fprintf(stderr, "a client gave no figures: %s\n", out.c_str());
    }
    return ran;
}

// Both kinds of client, each with its share of connections on each port.
std::vector<std::string> clientArgs(bool tool, unsigned connections, std::uint16_t port)
{
    const std::string seconds = std::to_string(kSeconds);
    if (tool) {
        return {VAULTCHECK_CLI,   "--duration", seconds,           "--connection", "keep",        "--threads", "1",
                "--concurrency",  std::to_string(connections),     "--port",       std::to_string(port),
                "--format",       "json",       "--connect-timeout", "10",        "127.0.0.1",   "0102030405060708"};
    }
    return {EPOLL_CLIENT, seconds, std::to_string(connections), std::to_string(port)};
}

struct Figures {
    double rate = 0;
    double cpuPerReplyUs = 0;
    long peakKiB = 0; // the largest of the processes
};

Figures runOnce(bool tool, unsigned connections, const std::vector<std::uint16_t>& ports)
{
    std::vector<Child> children;
    const auto share = static_cast<unsigned>((connections + ports.size() - 1) / ports.size());
    unsigned left = connections;
    for (const std::uint16_t port : ports) {
        const unsigned mine = std::min(share, left);
        left -= mine;
        children.push_back(start(clientArgs(tool, mine, port)));
    }
    Ran all;
    for (const Child& child : children) {
        const Ran one = finish(child, tool);
        all.replies += one.replies;
        all.cpuSeconds += one.cpuSeconds;
        all.peakKiB = std::max(all.peakKiB, one.peakKiB);
    }
    return {all.replies / kSeconds, all.replies > 0 ? all.cpuSeconds / all.replies * 1e6 : 0, all.peakKiB};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    std::printf("%-9s %-14s %12s %12s %14s\n", "conns", "client", "replies/s", "CPU us/reply", "bytes/conn");
    // Each client's peak with one connection, what its connections add to.
    std::vector<std::unique_ptr<testsupport::ServerProcess>> one;
    one.push_back(std::make_unique<testsupport::ServerProcess>(EPOLL_SERVER, std::vector<std::string>{}));
    const long toolAlone = runOnce(true, 1, {one[0]->port()}).peakKiB;
    const long baseAlone = runOnce(false, 1, {one[0]->port()}).peakKiB;
    one.clear();
    for (const unsigned connections : {1000u, 10000u, 50000u}) {
        std::vector<std::unique_ptr<testsupport::ServerProcess>> servers;
        std::vector<std::uint16_t> ports;
        for (unsigned s = 0; s < (connections + kPerProcess - 1) / kPerProcess; ++s) {
            servers.push_back(std::make_unique<testsupport::ServerProcess>(EPOLL_SERVER, std::vector<std::string>{}));
            ports.push_back(servers.back()->port());
        }
        std::map<bool, std::vector<Figures>> runs;
        for (int round = 0; round < kRounds; ++round) {
            // Alternating which goes first, so neither always has the
            // warmer machine.
            for (const bool tool : {round % 2 == 0, round % 2 != 0}) {
                runs[tool].push_back(runOnce(tool, connections, ports));
            }
        }
        Figures median3[2];
        for (const bool tool : {false, true}) {
            std::vector<double> rates;
            std::vector<double> cpus;
            std::vector<double> peaks;
            for (const Figures& f : runs[tool]) {
                rates.push_back(f.rate);
                cpus.push_back(f.cpuPerReplyUs);
                peaks.push_back(static_cast<double>(f.peakKiB));
            }
            median3[tool] = {median(rates), median(cpus), static_cast<long>(median(peaks))};
        }
        const unsigned perProcess = (connections + static_cast<unsigned>(ports.size()) - 1) / static_cast<unsigned>(ports.size());
        const auto perConnection = [&](const Figures& f, long alone) {
            return static_cast<double>(f.peakKiB - alone) * 1024.0 / perProcess;
        };
        std::printf("%-9u %-14s %12.0f %12.2f %14.0f\n", connections, "epoll client", median3[false].rate,
                    median3[false].cpuPerReplyUs, perConnection(median3[false], baseAlone));
        std::printf("%-9u %-14s %12.0f %12.2f %14.0f\n", connections, "vaultcheck-cli", median3[true].rate,
                    median3[true].cpuPerReplyUs, perConnection(median3[true], toolAlone));
        std::printf("%-9u ratios: throughput %.2fx (target >= 0.9), CPU per reply %.2fx (target <= 1.3), "
                    "%.0f bytes per connection (target <= 2048), %zu server(s)\n",
                    connections, median3[true].rate / median3[false].rate,
                    median3[true].cpuPerReplyUs / median3[false].cpuPerReplyUs,
                    perConnection(median3[true], toolAlone), ports.size());
        std::fflush(stdout);
    }
    return 0;
}
