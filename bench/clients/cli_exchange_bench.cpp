// vaultcheck-cli making one TRX48 exchange, from start to exit, beside the
// least C client making the same exchange (minimal_exchange.c), against the
// same server, alternating the two in one run: wall time, processor time
// and instructions; then vaultcheck-cli --version beside a C program that
// prints a line, by wall time.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/perf_event.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "callgrind_count.h"

#include "server_process.h"

namespace {

constexpr int kRuns = 21;
constexpr double kTarget = 1.3;
constexpr double kVersionTarget = 1.2;

struct Run {
    double wallMs;
    double cpuMs;
    double instructions; // 0 when the counter could not be had
};

double millis(const timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

// The user-space instructions of the program started, counted by the
// processor from its exec on; -1 when this machine gives no such counter
// (a virtual machine without one, or perf_event_paranoid).
int instructionCounter(pid_t child)
{
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.enable_on_exec = 1;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    attr.inherit = 1;
    return static_cast<int>(::syscall(SYS_perf_event_open, &attr, child, -1, -1, PERF_FLAG_FD_CLOEXEC));
}

// Runs argv with standard output to /dev/null; the child waits on a pipe
// until its counter is open, so the count starts at its exec.
Run runOnce(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    int go[2];
    if (::pipe2(go, O_CLOEXEC) != 0) {
        return {0, 0, 0};
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        char byte = 0;
        ::close(go[1]);
        if (::read(go[0], &byte, 1) != 1) {
            ::_exit(127);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(go[0]);
    const int counter = instructionCounter(pid);
    const char byte = 1;
    if (::write(go[1], &byte, 1) != 1) {
        std::perror("pipe");
    }
    ::close(go[1]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended with status %d\n", argv[0], WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    long long count = 0;
    if (counter >= 0) {
        if (::read(counter, &count, sizeof count) != sizeof count) {
            count = 0;
        }
        ::close(counter);
    }
    return {took.count(), millis(usage.ru_utime) + millis(usage.ru_stime), static_cast<double>(count)};
}

// The same count from callgrind, where the processor gives none.
double callgrindInstructions(const std::vector<std::string>& args)
{
    std::string commandLine;
    for (const std::string& arg : args) {
        commandLine += (commandLine.empty() ? "" : " ") + arg;
    }
    return CallgrindInstructions(commandLine);
}

template <typename Field> double median(const std::vector<Run>& runs, Field field)
{
    std::vector<double> values;
    for (const Run& run : runs) {
        values.push_back(field(run));
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void printRatio(const char* what, double subject, double baseline, bool judged, double target = kTarget)
{
    const double ratio = subject / baseline;
    std::printf("  %-38s %10.2f %10.2f %8.3f   %s\n", what, subject, baseline, ratio,
                judged ? (ratio <= target ? "met" : "MISSED") : "");
}

} // namespace

int main()
{
    testsupport::ServerProcess server(BASELINE_SERVER, {});
    const std::string port = std::to_string(server.port());
    const std::vector<std::string> cli = {VAULTCHECK_CLI, "--port", port, "127.0.0.1", "0102030405060708"};
    const std::vector<std::string> minimal = {MINIMAL_EXCHANGE, port, "0102030405060708"};
    runOnce(cli); // the page cache warm for both
    runOnce(minimal);
    std::vector<Run> subject;
    std::vector<Run> baseline;
    for (int i = 0; i < kRuns; ++i) {
        subject.push_back(runOnce(cli));
        baseline.push_back(runOnce(minimal));
    }
    std::printf("one TRX48 exchange from start to exit, %d runs each, alternating, medians (target <= %.2f)\n", kRuns,
                kTarget);
    std::printf("  %-38s %10s %10s %8s\n", "", "cli", "minimal C", "ratio");
    printRatio("wall time, ms", median(subject, [](const Run& r) { return r.wallMs; }),
               median(baseline, [](const Run& r) { return r.wallMs; }), true);
    printRatio("processor time, ms (coarse)", median(subject, [](const Run& r) { return r.cpuMs; }),
               median(baseline, [](const Run& r) { return r.cpuMs; }), false);
    const double counted = median(subject, [](const Run& r) { return r.instructions; });
    if (counted > 0) {
        printRatio("instructions, millions (perf_event_open)", counted / 1e6,
                   median(baseline, [](const Run& r) { return r.instructions; }) / 1e6, true);
    } else {
        std::printf("  no instruction counter from perf_event_open here (%s); counted by callgrind instead\n",
                    std::strerror(errno));
        printRatio("instructions, millions (callgrind)", callgrindInstructions(cli) / 1e6,
                   callgrindInstructions(minimal) / 1e6, true);
    }

    const std::vector<std::string> version = {VAULTCHECK_CLI, "--version"};
    const std::vector<std::string> line = {PRINT_LINE};
    runOnce(version);
    runOnce(line);
    std::vector<Run> versions;
    std::vector<Run> lines;
    for (int i = 0; i < kRuns; ++i) {
        versions.push_back(runOnce(version));
        lines.push_back(runOnce(line));
    }
    std::printf("vaultcheck-cli --version against a C program printing a line, %d runs each, alternating, medians "
                "(target <= %.2f)\n",
                kRuns, kVersionTarget);
    std::printf("  %-38s %10s %10s %8s\n", "", "--version", "C line", "ratio");
    printRatio("wall time, ms", median(versions, [](const Run& r) { return r.wallMs; }),
               median(lines, [](const Run& r) { return r.wallMs; }), true, kVersionTarget);
    return 0;
}
