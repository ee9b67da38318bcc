/*
 * Runs the benchmarks through a console reporter that also keeps their times by name, then looks
 * up each requested pair and prints subject over baseline. The lookups depend on the run having
 * finished, since the reporter is filled only while the benchmarks execute.
 */
#include "ratio_report.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>

namespace benchsupport {

namespace {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                // Repetitions share a name, so a later one overwrites the earlier; time() prefers
                // the median, which makes this value matter only when there is none.
                single_[run.benchmark_name()] = run.GetAdjustedRealTime();
            } else if (run.aggregate_name == "median" || run.aggregate_name == "min") {
                // run_name lacks the "_median" or "_min" suffix that benchmark_name() would add,
                // so aggregates are found under the same name as single runs.
                aggregates_[run.aggregate_name][run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Of repetitions, the median; without repetitions, the one run.
    std::optional<double> time(const std::string& name) const
    {
        if (const auto median = aggregate("median", name)) {
            return median;
        }
        if (const auto found = single_.find(name); found != single_.end()) {
            return found->second;
        }
        return std::nullopt;
    }

    // The fastest of the repetitions, where the benchmark asks for it: one
    // lucky run moves it, so it is shown beside the median, not judged.
    std::optional<double> fastest(const std::string& name) const { return aggregate("min", name); }

private:
    std::optional<double> aggregate(const char* statistic, const std::string& name) const
    {
        // find is used because operator[] would insert an empty table and cannot be called on a
        // const map.
        if (const auto table = aggregates_.find(statistic); table != aggregates_.end()) {
            if (const auto found = table->second.find(name); found != table->second.end()) {
                return found->second;
            }
        }
        return std::nullopt;
    }


    std::map<std::string, double> single_;
    std::map<std::string, std::map<std::string, double>> aggregates_;
};

} // namespace

int runWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever remains is an error
    // and nothing is run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nratios (median time of subject / median time of baseline, same run):\n");
    for (const Ratio& ratio : ratios) {
        const auto subject = reporter.time(ratio.subject);
        const auto baseline = reporter.time(ratio.baseline);
        // A benchmark left out by a filter has no recorded time, and its pair is passed over
        // silently.
        if (!subject || !baseline) {
            continue;
        }
        // The times are in each benchmark's own time unit, so both sides of a pair must use the
        // same one: 210 ns over 200 ns gives 1.050.
        const double value = *subject / *baseline;
        const bool met = ratio.target <= 0 || value <= ratio.target;
        std::printf("  %-40s / %-32s %6.3f", ratio.subject.c_str(), ratio.baseline.c_str(), value);
        if (ratio.target > 0) {
            std::printf("   target <= %.2f: %s", ratio.target, met ? "met" : "MISSED");
        }
        // Present only when both benchmarks registered a "min" statistic and ran with repetitions.
        const auto subjectBest = reporter.fastest(ratio.subject);
        const auto baselineBest = reporter.fastest(ratio.baseline);
        if (subjectBest && baselineBest) {
            std::printf("   (fastest runs: %.3f)", *subjectBest / *baselineBest);
        }
        std::printf("\n");
    }
    std::fflush(stdout);
    // A missed target shows in the printed text only; the exit status stays 0.
    return 0;
}

} // namespace benchsupport
