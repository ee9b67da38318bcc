/*
 * Turns a load report into one SVG picture of three stacked panels under a title and legend.
 * LoadPlotSvg first folds failures into one bin per second of the run, then hands those bins to
 * the rate panel and their total to the legend, so that both tell of the same failures. The rate
 * panel and the per-second latency panel share a time axis that spanOf fixes, while the middle
 * panel runs over percentiles instead. Within a panel SVG paints in the order written, so
 * backgrounds and bands are appended before the lines that must stay visible.
 */
#include "report/svg/load_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "load/connection_names.h"
#include "options/duration_text.h"
#include "field_rules.h"
#include "net/endpoint.h"
#include "report/svg/plot_texts.h"
#include "report/svg/svg_pieces.h"
#include "report/utc_time.h"

namespace vaultcheck {

namespace {

using namespace svg;

constexpr double kWidth = 900;
constexpr double kHeight = 950;
// The legend's rows start at 48 and lie 18 apart, so three of them (48, 66, 84) fit above this
// panel's title at 100.
constexpr Area kRatePanel{110, 320};
constexpr Area kLatencyPanel{400, 610};
constexpr Area kSecondsPanel{690, 900};

// A last second shorter than this, after whole ones, is not drawn as a rate.
constexpr double kShortestBin = 0.2;

using vaultcheck::SayFilled;

// The span comes from spanOf and so is at least 1, which keeps the division sound. Second 5 of a
// 10 second run lands at 80 + 790 / 2 = 475.
double xOfSecond(double second, double span)
{
    return kLeft + (kRight - kLeft) * second / span;
}

// Seconds along the bottom of a panel over the run: about ten labels.
std::string secondsAxis(Area area, double span)
{
    std::string svg;
    // Rounding the step up keeps the labels to about ten: 60 seconds give 6, so a step of 10 and
    // seven labels from 0 to 60.
    const double step = niceCeiling(span / 10);
    // The small allowance keeps the last label when adding up fractional steps overshoots the span
    // by a rounding error.
    for (double s = 0; s <= span + 1e-9; s += step) {
        svg += text(xOfSecond(s, span), area.bottom + 16, number(s, "%g"), "middle");
    }
    return svg + text((kLeft + kRight) / 2, area.bottom + 34, SayFilled(cli::plot::kSeconds), "middle");
}

// The run's time axis: at least a second.
double spanOf(const LoadReport& report)
{
    return std::max(1.0, report.seconds);
}

std::string title(const LoadReport& report, const LoadSetup& setup)
{
    const std::string comma = SayFilled(cli::plot::kSeparator);
    // The TLS words follow the target without a separator since they qualify it; the other parts
    // are joined by one. The connection and rate parts each pick one of two texts, and a requested
    // rate of 0 means a closed loop.
    const std::string words =
        SayFilled(cli::plot::kTarget,
             {NameOf(setup.type), cryptolink::net::HostPortText(setup.address, static_cast<std::uint16_t>(setup.port))}) +
        (setup.tls ? SayFilled(cli::plot::kOverTls) : "") + comma + SayFilled(cli::plot::kWorkers, {std::to_string(report.workers)}) +
        comma +
        (report.connection == Connection::New ? SayFilled(cli::plot::kPerExchange)
                                              : SayFilled(cli::plot::kKeptOpen, {std::to_string(setup.options.pipeline)})) +
        comma +
        (report.requestedRate > 0 ? SayFilled(cli::plot::kOpenLoop, {number(report.requestedRate, "%g")})
                                  : SayFilled(cli::plot::kClosedLoop)) +
        comma + SayFilled(cli::plot::kFrom, {cli::Rfc3339Utc(report.startedAt)});
    return text(kLeft, 30, words) + (report.stopped ? text(kRight, 30, SayFilled(cli::plot::kInterrupted), "end") : "");
}

// Failures and abandoned requests by the second their requests went out,
// those past the run's last second in it.
std::vector<std::uint64_t> failedBySecondSent(const LoadReport& report)
{
    // The span is at least 1, so the subtraction cannot wrap below 0. A run of 2.4 seconds gets
    // bins 0 to 2, and a failure listed under second 5 is counted in bin 2.
    const auto lastBin = static_cast<std::size_t>(std::ceil(spanOf(report))) - 1;
    std::vector<std::uint64_t> failed(lastBin + 1);
    for (std::size_t s = 0; s < report.sentFailureTimeline.size(); ++s) {
        failed[std::min(s, lastBin)] += report.sentFailureTimeline[s];
    }
    return failed;
}

// An entry is added under the same condition as its mark is drawn, so the legend does not explain
// marks the picture lacks. The style names are the classes the panels use.
std::vector<LegendEntry> legendEntries(const LoadReport& report, std::uint64_t failures)
{
    namespace p = cli::plot;
    std::vector<LegendEntry> entries{{Swatch::Line, "rate", SayFilled(p::kLegendReplies)}};
    if (report.requestedRate > 0) {
        entries.push_back({Swatch::Band, "requested", SayFilled(p::kLegendRequested)});
    }
    if (failures > 0) {
        entries.push_back({Swatch::Area, "failed", SayFilled(p::kLegendFailed)});
    }
    if (report.latency.count() > 0) {
        entries.push_back({Swatch::Line, "latency", SayFilled(p::kLegendLatency)});
        entries.push_back({Swatch::Point, "max", SayFilled(p::kLegendMax)});
        entries.push_back({Swatch::Line, "p50", SayFilled(p::kLegendP50)});
        entries.push_back({Swatch::Line, "p99", SayFilled(p::kLegendP99)});
    }
    return entries;
}

std::string ratePanel(const LoadReport& report, const std::vector<std::uint64_t>& failed)
{
    const double span = spanOf(report);
    // Replies per second of each whole second; the last, when partial, by
    // the part of it the run had.
    std::vector<std::pair<std::size_t, double>> rates;
    // Starting from the requested rate keeps its band within the scale even when the replies fall
    // far short of it.
    double highest = report.requestedRate;
    for (std::size_t s = 0; s < report.timeline.size(); ++s) {
        // The share of this second the run lasted: 2.5 seconds cover half of second 2, and nothing
        // of second 3.
        const double covered = std::min(1.0, report.seconds - static_cast<double>(s));
        // A run shorter than a second is drawn by what it had.
        if (covered <= 0 || (covered < kShortestBin && s > 0)) {
            continue;
        }
        // Dividing by the share keeps a partial second comparable with whole ones: 10 replies in
        // half a second count as 20 per second. Without it, a steady run would seem to drop at its
        // end. A very short share would blow a few replies up into a false peak, which is why
        // slivers are skipped above.
        rates.emplace_back(s, static_cast<double>(report.timeline[s]) / covered);
        highest = std::max(highest, rates.back().second);
    }
    // With no replies and no requested rate this is niceCeiling(0), which is 1, so yOf still has a
    // top to divide by.
    const double top = niceCeiling(highest * 1.1);
    std::string svg = frame(kRatePanel, top, "%g", SayFilled(cli::plot::kRepliesPerSecond));
    // The requested rate first, as a band the achieved line is drawn over:
    // a run that keeps up shows its line inside the band.
    if (report.requestedRate > 0) {
        const double y = yOf(report.requestedRate, top, kRatePanel);
        svg += line(kLeft, y, kRight, y, "requested");
    }
    std::uint64_t failures = 0;
    for (std::size_t s = 0; s < failed.size(); ++s) {
        if (failed[s] == 0) {
            continue;
        }
        failures += failed[s];
        const double x = xOfSecond(static_cast<double>(s), span);
        // Cut at the span, so a last second that was only partly run is shaded only as far as the
        // axis goes.
        const double x2 = xOfSecond(std::min(span, static_cast<double>(s + 1)), span);
        // The shading fills the panel's height however many requests failed; the count is in the
        // box's title.
        svg += rect(x, kRatePanel.top, x2 - x, kRatePanel.bottom - kRatePanel.top, "failed",
                    SayFilled(cli::plot::kFailedInSecond, {std::to_string(failed[s]), std::to_string(s)}));
    }
    if (!rates.empty()) {
        std::string points;
        // Two points at one height for each second make the line a staircase: flat across the
        // second, with an upright edge to the next one's rate.
        for (const auto& [second, rate] : rates) {
            const double y = yOf(rate, top, kRatePanel);
            const double x2 = xOfSecond(std::min(span, static_cast<double>(second + 1)), span);
            points += number(xOfSecond(static_cast<double>(second), span)) + "," + number(y) + " " + number(x2) +
                "," + number(y) + " ";
        }
        svg += "<polyline points=\"" + points + "\" class=\"rate\"/>\n";
    }
    // The label comes after the rate line so that the line does not paint over it.
    if (report.requestedRate > 0) {
        const double y = yOf(report.requestedRate, top, kRatePanel);
        svg += text(kRight - 4, y - 7, SayFilled(cli::plot::kRequestedRate, {number(report.requestedRate, "%g")}), "end");
    }
    svg += secondsAxis(kRatePanel, span);
    if (failures > 0) {
        svg += text(kRight, kRatePanel.top - 10, SayFilled(cli::plot::kFailedOrAbandoned, {std::to_string(failures)}), "end");
    }
    return svg;
}

std::string noLatency(Area area)
{
    return text((kLeft + kRight) / 2, (area.top + area.bottom) / 2, SayFilled(cli::plot::kNoLatency), "middle");
}

// The histogram counts in microseconds: divided by 1000 for the axis in milliseconds, and by 1e6
// for the seconds that DurationText is given.
std::string latencyPanel(const LatencyHistogram& latency)
{
    if (latency.count() == 0) {
        return noLatency(kLatencyPanel);
    }
    const std::vector<std::pair<double, double>> curve = percentileCurve(latency); // (nines, ms)
    const double maxMs = latency.max() / 1000;
    // The curve stops at 99.99%, so the maximum can lie above its last point; both go into the
    // scale so that the point stays inside the panel.
    const double top = niceCeiling(std::max(curve.back().second, maxMs) * 1.1);
    std::string svg = frame(kLatencyPanel, top, "%g", SayFilled(cli::plot::kLatencyTitle, {std::to_string(latency.count())}));
    svg += curveLine(curve, top, kLatencyPanel, "latency");
    svg += ninesAxis(kLatencyPanel);
    // The maximum, beyond any percentile the axis reaches, at its end.
    const std::string maxWords = SayFilled(cli::plot::kMaxLatency, {cli::DurationText(latency.max() / 1e6)});
    const double y = yOf(maxMs, top, kLatencyPanel);
    // Built by hand rather than through text(), so the words are escaped here.
    svg += "<circle cx=\"" + number(kRight) + "\" cy=\"" + number(y) + "\" r=\"4\" class=\"max\"><title>" +
        escaped(maxWords) + "</title></circle>\n";
    svg += text(kRight - 8, y + (y - kLatencyPanel.top < 16 ? 16 : -8), maxWords, "end");
    return svg + text((kLeft + kRight) / 2, kLatencyPanel.bottom + 34, SayFilled(cli::plot::kPercentile), "middle");
}

// One path of steps, a second wide each, for the seconds with replies; a
// second without one leaves a gap.
std::string secondsPath(const std::vector<SecondLatency>& seconds, double span, double top, double SecondLatency::*ms,
                        const char* style)
{
    std::string d;
    // Whether the previous second was drawn: if so L joins this one to it, if not M starts a new
    // piece. Replies in seconds 0, 1 and 3 give the commands M L L L, then M L, with the gap at
    // second 2.
    bool drawing = false;
    for (std::size_t s = 0; s < seconds.size(); ++s) {
        if (seconds[s].replies == 0) {
            drawing = false;
            continue;
        }
        // The member pointer picks p50 or p99, so one function draws both lines.
        const double y = yOf(seconds[s].*ms / 1000, top, kSecondsPanel);
        // The start is clipped as well as the end, so a second past the span shrinks to the right
        // edge instead of running off the panel.
        const double x = xOfSecond(std::min(span, static_cast<double>(s)), span);
        const double x2 = xOfSecond(std::min(span, static_cast<double>(s + 1)), span);
        d += (drawing ? "L" : "M") + number(x) + "," + number(y) + "L" + number(x2) + "," + number(y);
        drawing = true;
    }
    return "<path d=\"" + d + "\" class=\"" + style + "\"/>\n";
}

std::string secondsPanel(const LoadReport& report)
{
    const double span = spanOf(report);
    // p99 alone sets the scale, since a second's p50 does not exceed its p99. Both lines share it
    // and can be compared by height.
    double highest = 0;
    for (const SecondLatency& second : report.latencyTimeline) {
        highest = std::max(highest, second.p99 / 1000);
    }
    if (report.latency.count() == 0 || highest <= 0) {
        return noLatency(kSecondsPanel);
    }
    const double top = niceCeiling(highest * 1.1);
    std::string svg = frame(kSecondsPanel, top, "%g", SayFilled(cli::plot::kPerSecondTitle));
    svg += secondsPath(report.latencyTimeline, span, top, &SecondLatency::p50, "p50");
    svg += secondsPath(report.latencyTimeline, span, top, &SecondLatency::p99, "p99");
    return svg + secondsAxis(kSecondsPanel, span);
}

} // namespace

std::string LoadPlotSvg(const LoadReport& report, const LoadSetup& setup)
{
    // Binned once here, because the legend needs the total before the rate panel is drawn.
    const std::vector<std::uint64_t> failed = failedBySecondSent(report);
    std::uint64_t failures = 0;
    for (const std::uint64_t each : failed) {
        failures += each;
    }
    // Each class used by a panel or the legend needs its rule here. Lines drawn as polylines or
    // paths need fill:none, as SVG fills such shapes black by default.
    return document(kWidth, kHeight,
                    "text{font:12px sans-serif;fill:#222} .panel{fill:#fff;stroke:#888} .grid{stroke:#ddd}"
                    " .rate{fill:none;stroke:#1f5fbf;stroke-width:2} .latency{fill:none;stroke:#7a3fb0;stroke-width:2}"
                    " .requested{stroke:#2a8a2a;stroke-opacity:0.35;stroke-width:8} .failed{fill:#d62728;fill-opacity:0.25}"
                    " .max{fill:#7a3fb0;stroke:#fff;stroke-width:1} .p50{fill:none;stroke:#1f9f8f;stroke-width:1.5}"
                    " .p99{fill:none;stroke:#d9822b;stroke-width:2}",
                    title(report, setup) + legend(legendEntries(report, failures)) + ratePanel(report, failed) +
                        latencyPanel(report.latency) + secondsPanel(report));
}

} // namespace vaultcheck
