/*
 * Gathers a finished comparison into one JSON object, built whole and then dumped. Each step gets
 * an entry with both sides' results, the ratios and, if there is one, its first difference; the
 * run's totals follow the same pattern. The ratios and slowdown verdicts come from the shared
 * comparison functions, and the exit status is passed in by the caller.
 */
#include "report/json/compare_json.h"

#include <nlohmann/json.hpp>

#include "cause_messages.h"
#include "run/suite_messages.h"

namespace vaultcheck::cli {

namespace {

using nlohmann::json;

// Picks one side's latency and failure and writes them in the same shape for A and B. With timed
// false, or without a reply measured, the percentile keys are left out rather than written as 0.
json sideJson(const ComparedStep& step, Side side, const CommandTable* table, bool timed)
{
    const LatencyHistogram& latency = side == Side::A ? step.latencyA : step.latencyB;
    const std::optional<StepResult>& failure = side == Side::A ? step.failureA : step.failureB;
    // Zero runs is tested first, so a step that never ran is reported as not_run whatever passed()
    // would say. The verdict sums up the side, while the passed key carries its own figure beside
    // it.
    json out{{"verdict", step.runs == 0 ? "not_run" : step.passed(side) ? "passed" : "failed"},
             {"passed", side == Side::A ? step.passedA : step.passedB}};
    if (timed && latency.count() > 0) {
        // The histogram counts in microseconds and the keys are in milliseconds: 2500 becomes 2.5,
        // given that the division is in floating point.
        out["p50_ms"] = latency.percentile(0.5) / 1000;
        out["p99_ms"] = latency.percentile(0.99) / 1000;
    }
    if (failure) {
        out["failure"] = StepFailureMessage(*failure, table);
    }
    return out;
}

// Null, not zeros, for a side without replies, so that no measurement can't be taken for a very
// fast one.
json latencyJson(const LatencyHistogram& latency)
{
    if (latency.count() == 0) {
        return nullptr;
    }
    return {{"replies", latency.count()}, {"p50_ms", latency.percentile(0.5) / 1000}, {"p99_ms", latency.percentile(0.99) / 1000}};
}

json ratioJson(std::optional<double> ratio)
{
    return ratio ? json(*ratio) : json(nullptr);
}

} // namespace

std::string CompareJson(const CompareFacts& facts, const CompareRun& run, const CommandTable* table, int exitStatus)
{
    json steps = json::array();
    for (const ComparedStep& step : run.steps) {
        // A recorded A gets no percentiles of its own in the step, while B is always timed. The
        // ratios below are still asked for from both histograms, whether or not A is recorded.
        json entry{{"name", step.name},
                   {"runs", step.runs},
                   {"planned", step.planned},
                   {"same", step.same()},
                   {"differing_runs", step.differing},
                   {"a", sideJson(step, Side::A, table, !facts.recordedA)},
                   {"b", sideJson(step, Side::B, table, true)},
                   {"ratio_p99", ratioJson(Slowdown(step.latencyA, step.latencyB))},
                   {"too_slow", TooSlow(facts, step.latencyA, step.latencyB)},
                   {"tolerated", step.tolerated}};
        entry["ratio_p50"] = ratioJson(P50Ratio(step.latencyA, step.latencyB));
        // The difference key exists only for a step that has a first difference; later differing
        // runs show only in the differing_runs figure.
        if (step.firstDifference) {
            const StepPair& pair = *step.firstDifference;
            json fields = json::array();
            for (const FieldDifference& field : pair.comparison.fields) {
                // The response code and error code get fixed names here; any other part goes by
                // the name the comparison gave it.
                const std::string name = field.part == ReplyPart::ResponseCode ? "response_code"
                    : field.part == ReplyPart::ErrorCode                        ? "error_code"
                                                                                : field.name;
                fields.push_back({{"name", name}, {"a", field.a}, {"b", field.b}});
            }
            // Both replies are kept in full beside the differing fields, but the request is taken
            // from B's side of the pair.
            json difference{{"fields", fields},
                            {"a_reply", pair.a.exchange.replyText},
                            {"b_reply", pair.b.exchange.replyText},
                            {"request", pair.b.request}};
            difference["first_byte"] = pair.comparison.firstDifference ? json(*pair.comparison.firstDifference) : json(nullptr);
            entry["difference"] = difference;
        }
        steps.push_back(entry);
    }
    json out{{"suite", facts.suite},
             {"a", {{"target", facts.targetA}, {"recorded", facts.recordedA}, {"latency", latencyJson(run.latencyA)}}},
             {"b", {{"target", facts.targetB}, {"latency", latencyJson(run.latencyB)}}},
             {"repeat", facts.repeat},
             {"max_slowdown", facts.maxSlowdown ? json(*facts.maxSlowdown) : json(nullptr)},
             {"steps", steps},
             {"differing", run.differing()},
             {"ratio_p99", ratioJson(Slowdown(run.latencyA, run.latencyB))},
             {"too_slow", TooSlow(facts, run.latencyA, run.latencyB)},
             {"interrupted", run.interrupted},
             {"exit_status", exitStatus}};
    // Whoever sets unreachableSide must set unreachable too, as the outcome is read here on the
    // strength of the side alone.
    if (run.unreachableSide) {
        out["unreachable"] = {{"side", *run.unreachableSide == Side::A ? "A" : "B"},
                              {"outcome", std::string(InfoOf(*run.unreachable).name)}};
    }
    // Reply text can hold bytes that are not UTF-8, on which a default dump throws; the replace
    // handler writes U+FFFD for them instead.
    return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace vaultcheck::cli
