// A suite run against two targets side by side: every run of a step goes
// to A, then to B, each side with its own captures, numbered headers and
// connection; then the two replies are compared (reply_comparison.h) and
// each side's latency kept. Typed results only; the command line renders
// them.
#ifndef VAULTCHECK_SUITE_COMPARE_H
#define VAULTCHECK_SUITE_COMPARE_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command_table.h"
#include "exchange.h"
#include "latency_histogram.h"
#include "load_stop.h"
#include "reply_comparison.h"
#include "suite.h"
#include "suite_runner.h"

namespace vaultcheck {

enum class Side { A, B };

struct CompareSetup {
    ExchangeInputs a; // each side's target as checked
    ExchangeInputs b;
    const CommandTable* table = nullptr; // decodes replies for the field comparison
    // Each run of a step is sent this many times to each side.
    std::uint32_t repeat = 1;
    // Side A answers from the suite's recorded replies: nothing is sent to
    // it, and it has no latency.
    bool recordedA = false;
};

// One sending of a step to both sides.
struct StepPair {
    StepResult a;
    StepResult b;
    ReplyComparison comparison;
};

// What the runs of one step did on both sides, all its runs together.
struct ComparedStep {
    std::string name;
    std::uint32_t planned = 0; // pairs: the step's repeat times the comparison's
    std::uint32_t runs = 0;    // pairs sent
    std::uint32_t passedA = 0;
    std::uint32_t passedB = 0;
    std::uint32_t differing = 0; // pairs whose replies differ
    LatencyHistogram latencyA;   // microseconds
    LatencyHistogram latencyB;
    // The first run that did not pass on each side (on a side that could
    // not be reached: the exchange that found it), and the first pair
    // whose replies differ, whole, for the reports.
    std::optional<StepResult> failureA;
    std::optional<StepResult> failureB;
    std::optional<StepPair> firstDifference;
    // Fields that differed and were taken as the same, each once.
    std::vector<std::string> tolerated;

    bool passed(Side side) const { return (side == Side::A ? passedA : passedB) == runs && runs > 0; }
    bool same() const { return differing == 0 && runs > 0; }
};

struct CompareRun {
    std::vector<ComparedStep> steps; // one for each step of the suite, in order
    // The side that could not be reached at its first exchange, and why;
    // nothing after it was sent.
    std::optional<Side> unreachableSide;
    std::optional<Outcome> unreachable;
    bool interrupted = false;
    LatencyHistogram latencyA; // every run of every step
    LatencyHistogram latencyB;

    std::size_t differing() const; // steps whose replies differ
};

// The two replies of a pair compared: by their bytes, and by the table's
// fields where both were decoded. Replies missing on a side are the same
// only when both sides ended alike.
ReplyComparison ComparePair(const StepResult& a, const StepResult& b, const CompareSetup& setup,
                            const SuiteStep& step);

// each: called once a step's runs are done (or stopped), in order.
CompareRun RunComparison(const Suite& suite, const CompareSetup& setup,
                         const std::function<void(const ComparedStep&)>& each = {}, const LoadStop* stop = nullptr);

// The reply a recording holds for the step, as it came off the connection
// (length prefix and trailer put back), or nothing without one.
std::optional<std::string> RecordedRaw(const SuiteStep& step, CommandType type, std::int32_t trailerLength);

} // namespace vaultcheck

#endif
