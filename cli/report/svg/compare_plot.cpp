/*
 * Draws two stacked panels and wraps them, with title and legend, into one SVG string. The upper
 * panel lays both sides' percentile curves over one scale; the lower gives each step a slot
 * holding its two p50 bars. Each panel finds its highest value first, rounds it up to a scale top,
 * and only then places marks by that top. The class names given to the marks must match the style
 * sheet in ComparePlotSvg, which also colours the legend's swatches.
 */
#include "report/svg/compare_plot.h"

#include <algorithm>

#include "compare/compare_texts.h"
#include "field_rules.h"
#include "report/svg/plot_texts.h"
#include "report/svg/svg_pieces.h"

namespace vaultcheck::cli {

namespace {

using vaultcheck::SayFilled;
using svg::Area;

constexpr double kWidth = 900;
constexpr double kHeight = 760;
// The 80 units between the panels hold the upper one's axis labels, at 16 and 34 below it, and the
// lower one's title, 10 above it.
constexpr Area kLatencyPanel{110, 360};
constexpr Area kStepsPanel{440, 690};

std::string latencyPanel(const CompareRun& run)
{
    // Only when both sides are empty is the panel replaced by words; with one side empty the other
    // is still drawn, and the title's counts show the 0.
    if (run.latencyA.count() == 0 && run.latencyB.count() == 0) {
        return svg::text((svg::kLeft + svg::kRight) / 2, (kLatencyPanel.top + kLatencyPanel.bottom) / 2,
                         SayFilled(plot::kNoLatency), "middle");
    }
    const auto curveA = svg::percentileCurve(run.latencyA);
    const auto curveB = svg::percentileCurve(run.latencyB);
    // The last point is the 99.99% one, the highest of a curve, so it alone sets the scale. An
    // empty side counts as 0.
    const double highest = std::max(run.latencyA.count() > 0 ? curveA.back().second : 0.0,
                                    run.latencyB.count() > 0 ? curveB.back().second : 0.0);
    // A tenth of headroom, then a round top: a highest of 42 ms gives 46.2 and so an axis to 50.
    const double top = svg::niceCeiling(highest * 1.1);
    std::string out = svg::frame(kLatencyPanel, top, "%g",
                                 SayFilled(compare::kPlotLatency, {std::to_string(run.latencyA.count()),
                                                              std::to_string(run.latencyB.count())}));
    if (run.latencyA.count() > 0) {
        out += svg::curveLine(curveA, top, kLatencyPanel, "a");
    }
    if (run.latencyB.count() > 0) {
        out += svg::curveLine(curveB, top, kLatencyPanel, "b");
    }
    return out + svg::ninesAxis(kLatencyPanel) +
        svg::text((svg::kLeft + svg::kRight) / 2, kLatencyPanel.bottom + 34, SayFilled(plot::kPercentile), "middle");
}

// Microseconds to milliseconds. An empty histogram gives 0, which stepsPanel takes as no bar to
// draw.
double p50Ms(const LatencyHistogram& latency)
{
    return latency.count() == 0 ? 0 : latency.percentile(0.5) / 1000;
}

std::string stepsPanel(const CompareRun& run)
{
    double highest = 0;
    for (const ComparedStep& step : run.steps) {
        highest = std::max({highest, p50Ms(step.latencyA), p50Ms(step.latencyB)});
    }
    // Past this point highest is above 0, so the scale's top is too.
    if (highest <= 0) {
        return svg::text((svg::kLeft + svg::kRight) / 2, (kStepsPanel.top + kStepsPanel.bottom) / 2,
                         SayFilled(plot::kNoLatency), "middle");
    }
    const double top = svg::niceCeiling(highest * 1.1);
    std::string out = svg::frame(kStepsPanel, top, "%g", SayFilled(compare::kPlotSteps));
    const double slot = (svg::kRight - svg::kLeft) / static_cast<double>(std::max<std::size_t>(run.steps.size(), 1));
    // Two bars take at most 80% of a slot, leaving a gap between steps: 10 steps give slots of 79
    // and bars of 31.6, while 4 steps reach the cap of 40.
    const double bar = std::min(40.0, slot * 0.4);
    for (std::size_t i = 0; i < run.steps.size(); ++i) {
        const ComparedStep& step = run.steps[i];
        const double middle = svg::kLeft + slot * (static_cast<double>(i) + 0.5);
        // A's bar ends at the slot's middle and B's begins there, so the pair touches. A side
        // without latency leaves its half empty and moves nothing else.
        for (const auto& [ms, x, style, side] : {std::tuple{p50Ms(step.latencyA), middle - bar, "a-bar", "A"},
                                                 std::tuple{p50Ms(step.latencyB), middle, "b-bar", "B"}}) {
            if (ms <= 0) {
                continue;
            }
            const double y = svg::yOf(ms, top, kStepsPanel);
            out += svg::rect(x, y, bar, kStepsPanel.bottom - y, style,
                             step.name + " " + side + " p50 " + svg::number(ms, "%.3f") + " ms");
        }
        // Names under their bars, as many as there is room for.
        if (slot >= 24) {
            out += svg::text(middle, kStepsPanel.bottom + 16, step.name, "middle");
        }
    }
    return out;
}

} // namespace

std::string ComparePlotSvg(const CompareFacts& facts, const CompareRun& run)
{
    const std::vector<svg::LegendEntry> entries{{svg::Swatch::Line, "a", "A " + SayFilled(plot::kLegendLatency)},
                                                {svg::Swatch::Line, "b", "B " + SayFilled(plot::kLegendLatency)},
                                                {svg::Swatch::Area, "a-bar", "A p50"},
                                                {svg::Swatch::Area, "b-bar", "B p50"}};
    const std::string title = svg::text(svg::kLeft, 30, SayFilled(compare::kPlotTitle, {facts.targetA, facts.targetB})) +
        (run.interrupted ? svg::text(svg::kRight, 30, SayFilled(plot::kInterrupted), "end") : "");
    return svg::document(kWidth, kHeight,
                         "text{font:12px sans-serif;fill:#222} .panel{fill:#fff;stroke:#888} .grid{stroke:#ddd}"
                         " .a{fill:none;stroke:#1f5fbf;stroke-width:2} .b{fill:none;stroke:#d9822b;stroke-width:2}"
                         " .a-bar{fill:#1f5fbf} .b-bar{fill:#d9822b}",
                         title + svg::legend(entries) + latencyPanel(run) + stepsPanel(run));
}

} // namespace vaultcheck::cli
