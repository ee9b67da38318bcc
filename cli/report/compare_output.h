// A comparison as vaultcheck-cli prints it: a table with a line per step
// (name, A's verdict, B's, same or different, A's p50, B's, B/A) and what
// differs under it, a summary line; or one JSON object; or a JUnit report
// with a testcase per step.
#ifndef VAULTCHECK_CLI_COMPARE_OUTPUT_H
#define VAULTCHECK_CLI_COMPARE_OUTPUT_H

#include <optional>
#include <string>
#include <vector>

#include "command_table.h"
#include "suite_compare.h"

namespace vaultcheck::cli {

// What the renderers need to know beside the run.
struct CompareFacts {
    std::string suite;
    std::string targetA; // host:port, or the recording
    std::string targetB;
    CommandType type = CommandType::Racal;
    std::uint32_t repeat = 1;
    std::optional<double> maxSlowdown;
    bool recordedA = false;
    std::size_t nameWidth = 0; // the longest step name, for the table's first column
};

// B's p99 over A's, of a step or of all; none without latency on both sides.
std::optional<double> Slowdown(const LatencyHistogram& a, const LatencyHistogram& b);
std::optional<double> P50Ratio(const LatencyHistogram& a, const LatencyHistogram& b);
// Whether a step's latency, or all of it, is slower than --max-slowdown allows.
bool TooSlow(const CompareFacts& facts, const LatencyHistogram& a, const LatencyHistogram& b);
// Whether B answered as A did and no slowdown is past its bound.
bool AsA(const CompareFacts& facts, const CompareRun& run);

std::string CompareTableHead(const CompareFacts& facts);
// The step's line and, where B differs, the lines that say how.
std::string CompareStepLines(const CompareFacts& facts, const ComparedStep& step, const CommandTable* table);
std::string CompareSummaryLine(const CompareFacts& facts, const CompareRun& run);

std::string CompareJson(const CompareFacts& facts, const CompareRun& run, const CommandTable* table, int exitStatus);
std::string CompareJunit(const CompareFacts& facts, const CompareRun& run, const CommandTable* table);

} // namespace vaultcheck::cli

#endif
