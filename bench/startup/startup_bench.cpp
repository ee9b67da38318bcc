// vaultcheck from start to its dialog on screen (offscreen platform), and
// its peak resident memory, beside a bare Qt dialog program, alternating
// the two in one run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "callgrind_count.h"

extern char** environ;

namespace {

constexpr int kRuns = 41;
constexpr double kTarget = 1.10;

struct Run {
    double ms;
    double cpuMs;
    long peakKiB;
};

double millis(const timeval& t)
{
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

Run runOnce(const char* program)
{
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::perror(program);
        return {0, 0, 0};
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s ended abnormally\n", program);
    }
    return {took.count(), millis(usage.ru_utime) + millis(usage.ru_stime), usage.ru_maxrss};
}

template <typename Field> std::vector<double> sorted(const std::vector<Run>& runs, Field field)
{
    std::vector<double> values;
    for (const Run& run : runs) {
        values.push_back(static_cast<double>(field(run)));
    }
    std::sort(values.begin(), values.end());
    return values;
}

template <typename Field> double median(const std::vector<Run>& runs, Field field)
{
    const auto values = sorted(runs, field);
    return values[values.size() / 2];
}

template <typename Field> double best(const std::vector<Run>& runs, Field field)
{
    return sorted(runs, field).front();
}

void printRatio(const char* what, double subject, double baseline)
{
    const double ratio = subject / baseline;
    std::printf("  %-34s %8.1f %8.1f %8.3f   %s\n", what, subject, baseline, ratio, ratio <= kTarget ? "met" : "MISSED");
}


// The median of each run's time over the bare dialog's run right after
// it: the two of a pair meet the same load on the machine, so a slow spell
// shifts both rather than one side's median.
template <typename Field>
double medianPairedRatio(const std::vector<Run>& subject, const std::vector<Run>& baseline, Field field)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < subject.size() && i < baseline.size(); ++i) {
        ratios.push_back(static_cast<double>(field(subject[i])) / static_cast<double>(field(baseline[i])));
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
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
    runOnce(VAULTCHECK_PROBE); // warm the page cache for both
    runOnce(BARE_DIALOG);
    for (int i = 0; i < kRuns; ++i) {
        subject.push_back(runOnce(VAULTCHECK_PROBE));
        baseline.push_back(runOnce(BARE_DIALOG));
    }
    const auto wall = [](const Run& r) { return r.ms; };
    const auto cpu = [](const Run& r) { return r.cpuMs; };
    const auto peak = [](const Run& r) { return r.peakKiB; };
    // Wall and CPU times here fall into two bands some 20 ms apart,
    // whichever the program, so the best run and the instruction count are
    // the steady figures; the medians are shown beside them.
    std::printf("start to dialog painted and closed, %d runs each, alternating (target <= %.2f)\n", kRuns, kTarget);
    std::printf("  %-34s %8s %8s %8s\n", "", "vaultck", "bare Qt", "ratio");
    printRatio("best wall time, ms", best(subject, wall), best(baseline, wall));
    printRatio("instructions, millions (callgrind)", CallgrindInstructions(VAULTCHECK_PROBE) / 1e6,
               CallgrindInstructions(BARE_DIALOG) / 1e6);
    printRatio("median peak resident memory, KiB", median(subject, peak), median(baseline, peak));
    std::printf("  %-34s %8.1f %8.1f %8.3f\n", "median wall time, ms (noisy)", median(subject, wall),
                median(baseline, wall), median(subject, wall) / median(baseline, wall));
    std::printf("  %-34s %8.1f %8.1f %8.3f\n", "median CPU time, ms (noisy)", median(subject, cpu),
                median(baseline, cpu), median(subject, cpu) / median(baseline, cpu));
    std::printf("  %-34s %8s %8s %8.3f\n", "median of paired wall ratios", "", "",
                medianPairedRatio(subject, baseline, wall));
    std::printf("  %-34s %8s %8s %8.3f\n", "median of paired CPU ratios", "", "",
                medianPairedRatio(subject, baseline, cpu));
    ::rmdir(runtime);
    return 0;
}
