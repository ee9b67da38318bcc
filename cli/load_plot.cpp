/*
 * Builds the SVG as one string, with a title line, a rate panel and a latency panel that share
 * their left and right edges. Each panel collects its values first, rounds the highest up to an
 * axis top, and passes that same top to frame and to yOf, so that grid labels and curves agree.
 * SVG paints in document order, so the order in which pieces are appended decides what lies on
 * top. Colours and strokes come from the class names defined in LoadPlotSvg's style element.
 */
#include "load_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "connection_names.h"
#include "field_rules.h"
#include "net/endpoint.h"
#include "plot_texts.h"
#include "utc_time.h"

namespace vaultcheck {

namespace {

constexpr double kWidth = 900;
constexpr double kHeight = 660;
constexpr double kLeft = 80;
constexpr double kRight = 870;

// A panel's area on the canvas; y grows downwards.
struct Area {
    double top;
    double bottom;
};
// The space between the panels holds the labels: the rate panel's lowest text is at 300 + 34 =
// 334, and the latency panel's title is at 380 - 10 = 370.
constexpr Area kRatePanel{70, 300};
constexpr Area kLatencyPanel{380, 610};

// The percentile axis: x is log10(1 / (1 - p)), from 50% to 99.99%.
constexpr double kLeastNines = 0.30103; // log10(2): 50%
constexpr double kMostNines = 4;        // 99.99%
// Counts steps, so the curve has 161 points with both ends included.
constexpr int kCurvePoints = 160;
// A last second shorter than this, after whole ones, is not drawn as a rate.
constexpr double kShortestBin = 0.2;

// The format must take exactly one double. One decimal is the default for coordinates; labels pass
// "%g" to drop trailing zeros.
std::string number(double value, const char* format = "%.1f")
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

using fieldrules::Said;

// Each input character is looked at once, so the ampersand of an entity written here is not
// escaped again.
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The least of 1, 2 or 5 times a power of ten at or above value.
double niceCeiling(double value)
{
    // Zero has no logarithm, and yOf divides by the result, so an empty axis runs from 0 to 1.
    if (value <= 0) {
        return 1;
    }
    // For 1320 the power is 1000; 1000 is too small, so the answer is 2000.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0}) {
        // The small tolerance keeps a value that rounding put just above a step from jumping to
        // the next one.
        if (step * power >= value * (1 - 1e-9)) {
            return step * power;
        }
    }
    return 10 * power;
}

// The span must be above 0; ratePanel passes at least 1.
double xOfSecond(double second, double span)
{
    return kLeft + (kRight - kLeft) * second / span;
}

// Zero lies on the area's bottom edge and top on its upper edge. In the rate panel, 500 on an axis
// up to 2000 gives 300 - 230 * 500 / 2000 = 242.5.
double yOf(double value, double top, Area area)
{
    return area.bottom - (area.bottom - area.top) * value / top;
}

// Equal steps in nines take equal width, which gives the tail its room: 99% is 2 nines and lands
// at about x = 442.9.
double xOfNines(double nines)
{
    return kLeft + (kRight - kLeft) * (nines - kLeastNines) / (kMostNines - kLeastNines);
}

// Escapes the words itself, so callers pass them raw; escaping them beforehand would show entities
// in the picture.
std::string text(double x, double y, const std::string& words, const char* anchor = "start")
{
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\">" + escaped(words) +
        "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const char* style)
{
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
        "\" class=\"" + style + "\"/>\n";
}

// Axes, with value labels on the left at five even steps from 0 to top.
std::string frame(Area area, double top, const char* format, const std::string& title)
{
    std::string svg = "<rect x=\"" + number(kLeft) + "\" y=\"" + number(area.top) + "\" width=\"" +
        number(kRight - kLeft) + "\" height=\"" + number(area.bottom - area.top) + "\" class=\"panel\"/>\n";
    for (int i = 0; i <= 5; ++i) {
        const double value = top * i / 5;
        const double y = yOf(value, top, area);
        svg += line(kLeft, y, kRight, y, "grid");
        // The 4 added to y lowers the baseline so that the label sits level with its grid line.
        svg += text(kLeft - 6, y + 4, number(value, format), "end");
    }
    return svg + text(kLeft, area.top - 10, title);
}

std::string title(const LoadReport& report, const LoadSetup& setup)
{
    // The optional parts carry no separator of their own: the TLS note joins the target directly,
    // and the interrupted note is a separate text at the right edge.
    const std::string comma = Said(cli::plot::kSeparator);
    const std::string words =
        Said(cli::plot::kTarget,
             {NameOf(setup.type), cryptolink::net::HostPortText(setup.address, static_cast<std::uint16_t>(setup.port))}) +
        (setup.tls ? Said(cli::plot::kOverTls) : "") + comma + Said(cli::plot::kWorkers, {std::to_string(report.workers)}) +
        comma +
        (report.connection == Connection::New ? Said(cli::plot::kPerExchange)
                                              : Said(cli::plot::kKeptOpen, {std::to_string(setup.options.pipeline)})) +
        comma +
        (report.requestedRate > 0 ? Said(cli::plot::kOpenLoop, {number(report.requestedRate, "%g")})
                                  : Said(cli::plot::kClosedLoop)) +
        comma + Said(cli::plot::kFrom, {cli::Rfc3339Utc(report.startedAt)});
    return text(kLeft, 30, words) + (report.stopped ? text(kRight, 30, Said(cli::plot::kInterrupted), "end") : "");
}

std::string ratePanel(const LoadReport& report)
{
    // At least one second, so that a very short run still has an axis and the divisions by span
    // hold.
    const double span = std::max(1.0, report.seconds);
    // Failures that ended after the last exchange (abandoned at the end)
    // show in the run's last second.
    const auto lastBin = static_cast<std::size_t>(std::ceil(span)) - 1;
    // Replies per second of each whole second; the last, when partial, by
    // the part of it the run had.
    std::vector<std::pair<std::size_t, double>> rates;
    // Starting from the requested rate keeps its dashed line inside the panel when the replies
    // fell behind it.
    double highest = report.requestedRate;
    for (std::size_t s = 0; s < report.timeline.size(); ++s) {
        // In a run of 3.4 s, second 3 is covered for 0.4 s, so 120 replies there are drawn as
        // 300/s. In a run of 3.1 s only 0.1 s is covered, and that second is left out, since so
        // few replies would make a misleading jump.
        const double covered = std::min(1.0, report.seconds - static_cast<double>(s));
        // A run shorter than a second is drawn by what it had.
        if (covered <= 0 || (covered < kShortestBin && s > 0)) {
            continue;
        }
        rates.emplace_back(s, static_cast<double>(report.timeline[s]) / covered);
        highest = std::max(highest, rates.back().second);
    }
    // A tenth of headroom before rounding: a highest rate of 1200 becomes 1320 and the axis ends
    // at 2000.
    const double top = niceCeiling(highest * 1.1);
    std::string svg = frame(kRatePanel, top, "%g", Said(cli::plot::kRepliesPerSecond));

    std::vector<std::uint64_t> failed(lastBin + 1);
    // With a span of 3.4 the last bin is 3, so failures recorded in second 5 are added to second 3
    // instead of being drawn beyond the panel.
    for (std::size_t s = 0; s < report.failureTimeline.size(); ++s) {
        failed[std::min(s, lastBin)] += report.failureTimeline[s];
    }
    std::uint64_t failures = 0;
    // The shading is appended before the rate line, which therefore stays visible on top of it.
    for (std::size_t s = 0; s < failed.size(); ++s) {
        if (failed[s] == 0) {
            continue;
        }
        failures += failed[s];
        const double x = xOfSecond(static_cast<double>(s), span);
        // The last second is cut at the span, so its shading ends at the panel's edge.
        const double x2 = xOfSecond(std::min(span, static_cast<double>(s + 1)), span);
        svg += "<rect x=\"" + number(x) + "\" y=\"" + number(kRatePanel.top) + "\" width=\"" + number(x2 - x) +
            "\" height=\"" + number(kRatePanel.bottom - kRatePanel.top) + "\" class=\"failed\"><title>" +
            Said(cli::plot::kFailedInSecond, {std::to_string(failed[s]), std::to_string(s)}) + "</title></rect>\n";
    }
    if (!rates.empty()) {
        std::string points;
        // Two points at the same height for each second draw the rate as steps, not as slopes
        // between seconds.
        for (const auto& [second, rate] : rates) {
            const double y = yOf(rate, top, kRatePanel);
            const double x2 = xOfSecond(std::min(span, static_cast<double>(second + 1)), span);
            points += number(xOfSecond(static_cast<double>(second), span)) + "," + number(y) + " " + number(x2) +
                "," + number(y) + " ";
        }
        svg += "<polyline points=\"" + points + "\" class=\"rate\"/>\n";
    }
    if (report.requestedRate > 0) {
        const double y = yOf(report.requestedRate, top, kRatePanel);
        svg += line(kLeft, y, kRight, y, "requested");
        svg += text(kRight - 4, y - 5, Said(cli::plot::kRequestedRate, {number(report.requestedRate, "%g")}), "end");
    }
    // Seconds along the bottom: about ten labels.
    const double step = niceCeiling(span / 10);
    // The step is added up in floating point; the tolerance keeps a last label that falls on the
    // span. A span of 60 gives a step of 10 and labels from 0 to 60.
    for (double s = 0; s <= span + 1e-9; s += step) {
        svg += text(xOfSecond(s, span), kRatePanel.bottom + 16, number(s, "%g"), "middle");
    }
    svg += text((kLeft + kRight) / 2, kRatePanel.bottom + 34, Said(cli::plot::kSeconds), "middle");
    if (failures > 0) {
        svg += text(kRight, kRatePanel.top - 10, Said(cli::plot::kFailedOrAbandoned, {std::to_string(failures)}), "end");
    }
    return svg;
}

std::string latencyPanel(const LatencyHistogram& latency)
{
    // Leaves before any percentile is asked of an empty histogram, and draws a message in place of
    // the axes.
    if (latency.count() == 0) {
        return text((kLeft + kRight) / 2, (kLatencyPanel.top + kLatencyPanel.bottom) / 2,
                    Said(cli::plot::kNoLatency), "middle");
    }
    std::vector<std::pair<double, double>> curve; // (nines, ms)
    for (int i = 0; i <= kCurvePoints; ++i) {
        const double nines = kLeastNines + (kMostNines - kLeastNines) * i / kCurvePoints;
        // Turns nines back into a percentile, 2 nines being 1 - 0.01 = 0.99, and microseconds into
        // milliseconds.
        curve.emplace_back(nines, latency.percentile(1 - std::pow(10.0, -nines)) / 1000);
    }
    // Percentiles do not fall as the nines rise, so the last point is the highest.
    const double top = niceCeiling(curve.back().second * 1.1);
    std::string svg = frame(kLatencyPanel, top, "%g", Said(cli::plot::kLatencyTitle, {std::to_string(latency.count())}));
    std::string points;
    for (const auto& [nines, ms] : curve) {
        points += number(xOfNines(nines)) + "," + number(yOf(ms, top, kLatencyPanel)) + " ";
    }
    svg += "<polyline points=\"" + points + "\" class=\"latency\"/>\n";
    // The positions are in nines, as on the curve: 3.0 stands for 1 - 0.001, or 99.9%. They have
    // to stay between kLeastNines and kMostNines to fall inside the panel.
    for (const auto& [nines, label] :
         {std::pair{kLeastNines, "50%"}, {1.0, "90%"}, {2.0, "99%"}, {3.0, "99.9%"}, {4.0, "99.99%"}}) {
        const double x = xOfNines(nines);
        svg += line(x, kLatencyPanel.top, x, kLatencyPanel.bottom, "grid");
        svg += text(x, kLatencyPanel.bottom + 16, label, "middle");
    }
    return svg + text((kLeft + kRight) / 2, kLatencyPanel.bottom + 34, Said(cli::plot::kPercentile), "middle");
}

} // namespace

// The class names in the style element are the ones the helpers write. A class used there but not
// defined here would fall back to SVG's defaults, which fill a polyline with black.
std::string LoadPlotSvg(const LoadReport& report, const LoadSetup& setup)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        number(kWidth, "%g") + "\" height=\"" + number(kHeight, "%g") + "\" viewBox=\"0 0 " + number(kWidth, "%g") +
        " " + number(kHeight, "%g") +
        "\">\n"
        "<style>text{font:12px sans-serif;fill:#222} .panel{fill:#fff;stroke:#888} .grid{stroke:#ddd}"
        " .rate{fill:none;stroke:#1f5fbf;stroke-width:2} .latency{fill:none;stroke:#7a3fb0;stroke-width:2}"
        " .requested{stroke:#2a8a2a;stroke-dasharray:6 4;stroke-width:1.5} .failed{fill:#d62728;fill-opacity:0.25}"
        "</style>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#fafafa\"/>\n" +
        title(report, setup) + ratePanel(report) + latencyPanel(report.latency) + "</svg>\n";
}

} // namespace vaultcheck
