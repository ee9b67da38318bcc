// vaultcheck from start to its dialog on screen (offscreen platform), and
// its peak resident memory, beside a bare Qt dialog program, alternating
// the two in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kRuns = 15;

struct Run {
    double ms;
    long peakKiB;
};

Run runOnce(const char* program)
{
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::perror(program);
        return {0, 0};
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended abnormally\n", program);
    }
    return {took.count(), usage.ru_maxrss};
}

template <typename Field>
double median(std::vector<Run> runs, Field field)
{
    std::vector<double> values;
    for (const Run& run : runs) {
        values.push_back(static_cast<double>(field(run)));
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt wants a private runtime folder; give both programs the same one.
    char runtime[] = "/tmp/vaultcheck-bench-XXXXXX";
    if (::mkdtemp(runtime) != nullptr) {
        ::setenv("XDG_RUNTIME_DIR", runtime, 1);
    }
    std::vector<Run> subject;
    std::vector<Run> baseline;
    runOnce(VAULTCHECK_PROBE);  // warm the page cache for both
    runOnce(BARE_DIALOG);
    for (int i = 0; i < kRuns; ++i) {
        subject.push_back(runOnce(VAULTCHECK_PROBE));
        baseline.push_back(runOnce(BARE_DIALOG));
    }
    const auto time = [](const Run& r) { return r.ms; };
    const auto peak = [](const Run& r) { return r.peakKiB; };
    const double ms = median(subject, time) / median(baseline, time);
    const double kib = median(subject, peak) / median(baseline, peak);
    std::printf("start to dialog shown and closed, median of %d runs each\n", kRuns);
    std::printf("  vaultcheck  %8.1f ms  %8.0f KiB peak\n", median(subject, time), median(subject, peak));
    std::printf("  bare Qt     %8.1f ms  %8.0f KiB peak\n", median(baseline, time), median(baseline, peak));
    std::printf("ratios: time %.3f (target <= 1.20: %s), peak memory %.3f (target <= 1.20: %s)\n", ms,
                ms <= 1.2 ? "met" : "MISSED", kib, kib <= 1.2 ? "met" : "MISSED");
    ::rmdir(runtime);
    return 0;
}
