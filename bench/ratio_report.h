// Runs the registered benchmarks and prints, after Google Benchmark's own
// table, each subject's time as a ratio of a baseline measured in the same
// run, so figures stay comparable on a shared, noisy machine.
#ifndef VAULTCHECK_BENCH_RATIO_REPORT_H
#define VAULTCHECK_BENCH_RATIO_REPORT_H

#include <string>
#include <vector>

namespace benchsupport {

struct Ratio {
    std::string subject;  // benchmark name as reported
    std::string baseline; // benchmark name as reported
    double target;        // the ratio subject/baseline should not exceed; 0: none
};

int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios);

} // namespace benchsupport

#endif
