#include "report/text/compare_table.h"

#include <cstdio>
#include <vector>

#include "cause_messages.h"
#include "compare/compare_texts.h"
#include "console/terminal_text.h"
#include "display_width.h"
#include "field_rules.h"
#include "options/duration_text.h"
#include "run/suite_messages.h"

namespace vaultcheck::cli {

namespace {

using vaultcheck::SayFilled;
namespace words = compare;

std::string ratioText(const std::optional<double>& ratio)
{
    char text[32] = "-";
    if (ratio.has_value()) {
        std::snprintf(text, sizeof text, "%.2f", ratio.value());
    }
    return text;
}

std::string p50Text(const LatencyHistogram& latency)
{
    return latency.count() == 0 ? "-" : DurationText(latency.percentile(0.5) / 1e6);
}

std::string shown(const std::string& bytes)
{
    return EscapeForTerminal(bytes, false);
}

std::string verdictOf(const ComparedStep& step, Side side)
{
    return VerdictWord(step.runs == 0 ? StepVerdict::NotRun : step.passed(side) ? StepVerdict::Passed : StepVerdict::Failed);
}

std::string sameWord(const ComparedStep& step)
{
    return step.runs == 0 ? SayFilled(words::kNotCompared) : step.same() ? SayFilled(words::kSame) : SayFilled(words::kDifferent);
}

std::string partName(const FieldDifference& field)
{
    switch (field.part) {
    case ReplyPart::ResponseCode:
        return SayFilled(words::kResponseCode);
    case ReplyPart::ErrorCode:
        return SayFilled(words::kErrorCode);
    case ReplyPart::Field:
        break;
    }
    return field.name;
}

std::string valueText(const std::string& value)
{
    return value.empty() ? SayFilled(words::kAbsent) : shown(value);
}

// Why a side of a pair has no reply to compare, or empty.
std::string noReply(const StepResult& result, const CommandTable* table)
{
    if (result.sent && result.exchange.outcome == Outcome::Reply) {
        return {};
    }
    return StepFailureMessage(result, table);
}

// The columns, padded: the name to the longest, the rest to their words.
std::string row(const CompareFacts& facts, const std::vector<std::string>& cells)
{
    constexpr std::size_t kWidths[] = {0, 8, 8, 10, 11, 11, 0};
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::string cell = cells[i];
        const std::size_t width = i == 0 ? facts.nameWidth : kWidths[i];
        // CJK words take two columns a character: pad by what is seen.
        const std::size_t seen = DisplayWidth(cell);
        if (i + 1 < cells.size() && seen < width) {
            cell.append(width - seen, ' ');
        }
        line += (i == 0 ? "" : "  ") + cell;
    }
    return line + "\n";
}

} // namespace

std::string CompareTableHead(const CompareFacts& facts)
{
    std::vector<std::string> cells;
    const std::string headings = SayFilled(words::kHeadings);
    for (std::size_t from = 0, bar = 0; bar != std::string::npos; from = bar + 1) {
        bar = headings.find('|', from);
        cells.push_back(headings.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    }
    return "A: " + facts.targetA + "\nB: " + facts.targetB + "\n" + row(facts, cells);
}

std::string CompareStepLines(const CompareFacts& facts, const ComparedStep& step, const CommandTable* table)
{
    const std::optional<double> ratio = P50Ratio(step.latencyA, step.latencyB);
    std::string lines = row(facts, {step.name, verdictOf(step, Side::A), verdictOf(step, Side::B), sameWord(step),
                                    p50Text(step.latencyA), p50Text(step.latencyB), ratioText(ratio)});
    if (step.firstDifference) {
        const StepPair& pair = *step.firstDifference;
        for (const StepResult* side : {&pair.a, &pair.b}) {
            if (const std::string why = noReply(*side, table); !why.empty()) {
                lines += "  " + std::string(side == &pair.a ? "A" : "B") + ": " + SayFilled(words::kNoReply, {why}) + "\n";
            }
        }
        if (pair.comparison.firstDifference) {
            lines += SayFilled(words::kDiffersAt, {std::to_string(*pair.comparison.firstDifference)}) + "\n";
        }
        for (const FieldDifference& field : pair.comparison.fields) {
            lines += SayFilled(words::kFieldDiffers, {partName(field), valueText(field.a), valueText(field.b)}) + "\n";
        }
    }
    if (!step.tolerated.empty()) {
        std::string names;
        for (const std::string& name : step.tolerated) {
            names += (names.empty() ? "" : ", ") + name;
        }
        lines += SayFilled(words::kTolerated, {names}) + "\n";
    }
    if (TooSlow(facts, step.latencyA, step.latencyB)) {
        lines += SayFilled(words::kSlower, {ratioText(Slowdown(step.latencyA, step.latencyB)), ratioText(facts.maxSlowdown)}) +
            "\n";
    }
    return lines;
}

std::string CompareSummaryLine(const CompareFacts& facts, const CompareRun& run)
{
    std::size_t compared = 0;
    for (const ComparedStep& step : run.steps) {
        compared += step.runs > 0 ? 1 : 0;
    }
    const auto p99 = [](const LatencyHistogram& latency) {
        return latency.count() == 0 ? std::string("-") : DurationText(latency.percentile(0.99) / 1e6);
    };
    std::string line = SayFilled(words::kSummary, {std::to_string(run.steps.size()), std::to_string(compared - run.differing()),
                                              std::to_string(run.differing()), p99(run.latencyA), p99(run.latencyB),
                                              ratioText(Slowdown(run.latencyA, run.latencyB))});
    if (TooSlow(facts, run.latencyA, run.latencyB)) {
        line += SayFilled(words::kSummarySlower, {ratioText(facts.maxSlowdown)});
    }
    return line + "\n" + (run.interrupted ? SayFilled(words::kInterrupted) + "\n" : "");
}

} // namespace vaultcheck::cli
