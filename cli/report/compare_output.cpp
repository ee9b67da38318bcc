/*
 * Renders the comparison of two targets, A and B, as table text, JSON or JUnit XML, and judges
 * whether B did as well as A. Results come from the CompareFacts and CompareRun passed in, and
 * nothing is kept between calls. Timing runs through one chain: ratioAt divides B's percentile by
 * A's, Slowdown takes the p99 ratio, and TooSlow holds it against facts.maxSlowdown, so all the
 * formats and AsA agree on what is slow. The table comes in three pieces, head, step lines and
 * summary; CompareJunit reuses the step lines as its failure detail.
 */
#include "report/compare_output.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "cause_messages.h"
#include "compare/compare_texts.h"
#include "options/duration_text.h"
#include "display_width.h"
#include "field_rules.h"
#include "report/junit/junit_report.h"
#include "run/suite_messages.h"
#include "console/terminal_text.h"

namespace vaultcheck::cli {

namespace {

using fieldrules::Said;
using nlohmann::json;
namespace words = compare;

// A dash stands for a ratio that could not be formed or a limit that was not set.
std::string ratioText(const std::optional<double>& ratio)
{
    char text[32] = "-";
    if (ratio.has_value()) {
        std::snprintf(text, sizeof text, "%.2f", ratio.value());
    }
    return text;
}

// Percentiles are in microseconds, while DurationText takes seconds: 12300 becomes 0.0123 and
// prints as 12.3 ms.
std::string p50Text(const LatencyHistogram& latency)
{
    return latency.count() == 0 ? "-" : DurationText(latency.percentile(0.5) / 1e6);
}

std::string shown(const std::string& bytes)
{
    return EscapeForTerminal(bytes, false);
}

// A step without runs is sorted out before passed() is asked, so it reads as neither passed nor
// failed.
std::string verdictOf(const ComparedStep& step, Side side)
{
    return VerdictWord(step.runs == 0 ? StepVerdict::NotRun : step.passed(side) ? StepVerdict::Passed : StepVerdict::Failed);
}

std::string sameWord(const ComparedStep& step)
{
    return step.runs == 0 ? Said(words::kNotCompared) : step.same() ? Said(words::kSame) : Said(words::kDifferent);
}

std::string partName(const FieldDifference& field)
{
    switch (field.part) {
    case ReplyPart::ResponseCode:
        return Said(words::kResponseCode);
    case ReplyPart::ErrorCode:
        return Said(words::kErrorCode);
    case ReplyPart::Field:
        break;
    }
    return field.name;
}

// An empty value is replaced by a word, as the line would otherwise have a gap where the value
// belongs.
std::string valueText(const std::string& value)
{
    return value.empty() ? Said(words::kAbsent) : shown(value);
}

// Why a side of a pair has no reply to compare, or empty.
std::string noReply(const StepResult& result, const CommandTable* table)
{
    // Both must hold: the request went out, and the exchange ended in a reply. Otherwise the
    // failure message serves as the reason.
    if (result.sent && result.exchange.outcome == Outcome::Reply) {
        return {};
    }
    return StepFailureMessage(result, table);
}

// The columns, padded: the name to the longest, the rest to their words.
std::string row(const CompareFacts& facts, const std::vector<std::string>& cells)
{
    // Seven columns, so a row may have at most seven cells. The zeros are not real widths: the
    // first column takes facts.nameWidth, and the last cell of a full row is not padded.
    constexpr std::size_t kWidths[] = {0, 8, 8, 10, 11, 11, 0};
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::string cell = cells[i];
        const std::size_t width = i == 0 ? facts.nameWidth : kWidths[i];
        // CJK words take two columns a character: pad by what is seen.
        const std::size_t seen = DisplayWidth(cell);
        // A cell seen as 4 columns wide in a column of 8 gets 4 blanks. One wider than its column
        // is kept whole and pushes the rest to the right; testing seen < width also keeps the
        // unsigned subtraction from wrapping.
        if (i + 1 < cells.size() && seen < width) {
            cell.append(width - seen, ' ');
        }
        line += (i == 0 ? "" : "  ") + cell;
    }
    return line + "\n";
}

// With timed false, as CompareJson passes for a recorded A, the two percentile keys are left out,
// not set to null. The same happens when the histogram is empty.
json sideJson(const ComparedStep& step, Side side, const CommandTable* table, bool timed)
{
    const LatencyHistogram& latency = side == Side::A ? step.latencyA : step.latencyB;
    const std::optional<StepResult>& failure = side == Side::A ? step.failureA : step.failureB;
    json out{{"verdict", step.runs == 0 ? "not_run" : step.passed(side) ? "passed" : "failed"},
             {"passed", side == Side::A ? step.passedA : step.passedB}};
    if (timed && latency.count() > 0) {
        // Microseconds to milliseconds: 1500 becomes 1.5.
        out["p50_ms"] = latency.percentile(0.5) / 1000;
        out["p99_ms"] = latency.percentile(0.99) / 1000;
    }
    if (failure) {
        out["failure"] = StepFailureMessage(*failure, table);
    }
    return out;
}

json latencyJson(const LatencyHistogram& latency)
{
    if (latency.count() == 0) {
        // Null tells a reader that nothing was measured, which a latency of 0 would not.
        return nullptr;
    }
    return {{"replies", latency.count()}, {"p50_ms", latency.percentile(0.5) / 1000}, {"p99_ms", latency.percentile(0.99) / 1000}};
}

json ratioJson(std::optional<double> ratio)
{
    return ratio ? json(*ratio) : json(nullptr);
}

} // namespace

namespace {

// Above 1 means B is slower: 2000 for A and 3000 for B give 1.5. There is no ratio when either
// side has no samples, or when A's percentile is 0 and would be divided by.
std::optional<double> ratioAt(const LatencyHistogram& a, const LatencyHistogram& b, double q)
{
    std::optional<double> ratio;
    if (a.count() > 0 && b.count() > 0 && a.percentile(q) > 0) {
        ratio = b.percentile(q) / a.percentile(q);
    }
    return ratio;
}

} // namespace

std::optional<double> Slowdown(const LatencyHistogram& a, const LatencyHistogram& b)
{
    return ratioAt(a, b, 0.99);
}

// Shown in the table and the JSON, but not used for a verdict; TooSlow goes by the p99 ratio.
std::optional<double> P50Ratio(const LatencyHistogram& a, const LatencyHistogram& b)
{
    return ratioAt(a, b, 0.5);
}

// False when no limit is set or no ratio exists, so missing samples do not make a step slow. The
// limit itself is still allowed: with 1.5, a ratio of 1.5 passes. The unrounded ratio is compared,
// so 1.503 is too slow although it prints as 1.50.
bool TooSlow(const CompareFacts& facts, const LatencyHistogram& a, const LatencyHistogram& b)
{
    const std::optional<double> ratio = Slowdown(a, b);
    return facts.maxSlowdown && ratio && *ratio > *facts.maxSlowdown;
}

// One slow step is enough for false, even when the p99 over the whole run keeps within the limit.
// Whether the run was interrupted plays no part here.
bool AsA(const CompareFacts& facts, const CompareRun& run)
{
    if (run.differing() > 0 || TooSlow(facts, run.latencyA, run.latencyB)) {
        return false;
    }
    for (const ComparedStep& step : run.steps) {
        if (TooSlow(facts, step.latencyA, step.latencyB)) {
            return false;
        }
    }
    return true;
}

std::string CompareTableHead(const CompareFacts& facts)
{
    std::vector<std::string> cells;
    const std::string headings = Said(words::kHeadings);
    // All headings come in one string, split at each bar: "a|b" gives the cells a and b. When no
    // bar is left, the rest becomes the last cell and bar, now npos, ends the loop; from wraps to
    // 0 in that last step but is not read again.
    for (std::size_t from = 0, bar = 0; bar != std::string::npos; from = bar + 1) {
        bar = headings.find('|', from);
        cells.push_back(headings.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    }
    return "A: " + facts.targetA + "\nB: " + facts.targetB + "\n" + row(facts, cells);
}

// The row comes first, then only those detail lines that apply to the step. CompareJunit places
// the whole text in its XML, so a change to the layout here shows there too.
std::string CompareStepLines(const CompareFacts& facts, const ComparedStep& step, const CommandTable* table)
{
    const std::optional<double> ratio = P50Ratio(step.latencyA, step.latencyB);
    std::string lines = row(facts, {step.name, verdictOf(step, Side::A), verdictOf(step, Side::B), sameWord(step),
                                    p50Text(step.latencyA), p50Text(step.latencyB), ratioText(ratio)});
    if (step.firstDifference) {
        // One pair stands for all differing runs of the step; how many there were is told only by
        // the JSON, as differing_runs.
        const StepPair& pair = *step.firstDifference;
        for (const StepResult* side : {&pair.a, &pair.b}) {
            if (const std::string why = noReply(*side, table); !why.empty()) {
                // The address tells which side is meant, so one loop body serves both.
                lines += "  " + std::string(side == &pair.a ? "A" : "B") + ": " + Said(words::kNoReply, {why}) + "\n";
            }
        }
        // Not the pair tested above but a position within the replies, which the JSON calls
        // first_byte.
        if (pair.comparison.firstDifference) {
            lines += Said(words::kDiffersAt, {std::to_string(*pair.comparison.firstDifference)}) + "\n";
        }
        for (const FieldDifference& field : pair.comparison.fields) {
            lines += Said(words::kFieldDiffers, {partName(field), valueText(field.a), valueText(field.b)}) + "\n";
        }
    }
    // Kept outside the block above, so tolerated names are listed for a step without a difference
    // too.
    if (!step.tolerated.empty()) {
        std::string names;
        for (const std::string& name : step.tolerated) {
            names += (names.empty() ? "" : ", ") + name;
        }
        lines += Said(words::kTolerated, {names}) + "\n";
    }
    if (TooSlow(facts, step.latencyA, step.latencyB)) {
        lines += Said(words::kSlower, {ratioText(Slowdown(step.latencyA, step.latencyB)), ratioText(facts.maxSlowdown)}) +
            "\n";
    }
    return lines;
}

std::string CompareSummaryLine(const CompareFacts& facts, const CompareRun& run)
{
    // Counts the steps that ran at least once. The summary takes the differing ones from it to get
    // those that are the same: of 10 steps with 8 run and 1 differing, it says 10, 7 and 1. This
    // relies on differing() counting only steps that ran.
    std::size_t compared = 0;
    for (const ComparedStep& step : run.steps) {
        compared += step.runs > 0 ? 1 : 0;
    }
    const auto p99 = [](const LatencyHistogram& latency) {
        return latency.count() == 0 ? std::string("-") : DurationText(latency.percentile(0.99) / 1e6);
    };
    std::string line = Said(words::kSummary, {std::to_string(run.steps.size()), std::to_string(compared - run.differing()),
                                              std::to_string(run.differing()), p99(run.latencyA), p99(run.latencyB),
                                              ratioText(Slowdown(run.latencyA, run.latencyB))});
    if (TooSlow(facts, run.latencyA, run.latencyB)) {
        line += Said(words::kSummarySlower, {ratioText(facts.maxSlowdown)});
    }
    return line + "\n" + (run.interrupted ? Said(words::kInterrupted) + "\n" : "");
}

// The exit status is written as given, not worked out from the run. The table serves only the
// failure messages of the two sides.
std::string CompareJson(const CompareFacts& facts, const CompareRun& run, const CommandTable* table, int exitStatus)
{
    json steps = json::array();
    for (const ComparedStep& step : run.steps) {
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
        // A step without a differing pair has no "difference" key at all.
        if (step.firstDifference) {
            const StepPair& pair = *step.firstDifference;
            json fields = json::array();
            for (const FieldDifference& field : pair.comparison.fields) {
                // Fixed keys for programs to read, where the table uses the translated words of
                // partName.
                const std::string name = field.part == ReplyPart::ResponseCode ? "response_code"
                    : field.part == ReplyPart::ErrorCode                        ? "error_code"
                                                                                : field.name;
                fields.push_back({{"name", name}, {"a", field.a}, {"b", field.b}});
            }
            json difference{{"fields", fields},
                            {"a_reply", pair.a.exchange.replyText},
                            {"b_reply", pair.b.exchange.replyText},
                            {"request", pair.b.request}};
            // Both branches are made json, as the conditional needs one type; a position that is
            // not set is written as null.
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
    // Testing the side alone is enough only if whoever fills the run sets unreachable together
    // with unreachableSide, since both are dereferenced here.
    if (run.unreachableSide) {
        out["unreachable"] = {{"side", *run.unreachableSide == Side::A ? "A" : "B"},
                              {"outcome", std::string(InfoOf(*run.unreachable).name)}};
    }
    // Replies can hold bytes that are not valid UTF-8. By default dump would throw on them; with
    // replace, each invalid sequence becomes the replacement character and the report is still
    // produced.
    return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string CompareJunit(const CompareFacts& facts, const CompareRun& run, const CommandTable* table)
{
    std::size_t failures = 0;
    std::size_t skipped = 0;
    // Counted in a pass of its own, because the totals stand in attributes ahead of the test
    // cases. The conditions must match those of the loop below, or the totals would contradict the
    // cases listed.
    for (const ComparedStep& step : run.steps) {
        skipped += step.runs == 0 ? 1 : 0;
        failures += step.runs > 0 && (!step.same() || TooSlow(facts, step.latencyA, step.latencyB)) ? 1 : 0;
    }
    const std::string name = XmlEscaped(facts.suite);
    const std::string counts = " tests=\"" + std::to_string(run.steps.size()) + "\" failures=\"" +
        std::to_string(failures) + "\" skipped=\"" + std::to_string(skipped) + "\"";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + counts + ">\n";
    // There is a single suite, so it carries the same counts as the element around it. Differences
    // and slowness are reported as failures, which leaves errors at 0.
    xml += "  <testsuite name=\"" + name + "\"" + counts + " errors=\"0\">\n";
    xml += "    <properties>\n      <property name=\"a\" value=\"" + XmlEscaped(facts.targetA) +
        "\"/>\n      <property name=\"b\" value=\"" + XmlEscaped(facts.targetB) + "\"/>\n    </properties>\n";
    for (const ComparedStep& step : run.steps) {
        xml += "    <testcase classname=\"" + name + "\" name=\"" + XmlEscaped(step.name) + "\"";
        const bool slow = TooSlow(facts, step.latencyA, step.latencyB);
        if (step.runs > 0 && step.same() && !slow) {
            xml += "/>\n";
            continue;
        }
        xml += ">\n";
        if (step.runs == 0) {
            xml += "      <skipped message=\"" + XmlEscaped(Said(words::kNotCompared)) + "\"/>\n";
        } else {
            // A step that both differs and is too slow is reported as differing; "slower" is used
            // only when the replies are the same.
            const std::string message = Said(step.same() ? words::kJunitSlower : words::kJunitDiffers);
            // The lines the table prints under the step say how.
            std::string detail = CompareStepLines(facts, step, table);
            // Escaped as a whole, once composed: the detail carries step names and reply values,
            // in which a "<" or "&" would break the XML.
            xml += "      <failure message=\"" + XmlEscaped(message) + "\" type=\"" + (step.same() ? "slower" : "differs") +
                "\">" + XmlEscaped(detail) + "</failure>\n";
        }
        xml += "    </testcase>\n";
    }
    return xml + "  </testsuite>\n</testsuites>\n";
}

} // namespace vaultcheck::cli
