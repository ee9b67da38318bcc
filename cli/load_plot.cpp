/*
 * Draws a load report as one SVG document, returned as a string: a title, a legend and three
 * stacked panels for the reply rate, latency by percentile and latency over time. Each panel first
 * picks the top of its value scale, draws its frame with it, then places its marks through the
 * same coordinate helpers with the same top. SVG paints in document order, so the order in which
 * pieces are appended decides what covers what. LoadPlotSvg sorts failures into seconds once and
 * gives the result to both legend and rate panel, so the two agree.
 */
#include "load_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "connection_names.h"
#include "duration_text.h"
#include "field_rules.h"
#include "net/endpoint.h"
#include "plot_texts.h"
#include "utc_time.h"

namespace vaultcheck {

namespace {

// The canvas leaves 80 on the left for value labels and 30 on the right, so each panel is 790
// wide.
constexpr double kWidth = 900;
constexpr double kHeight = 950;
constexpr double kLeft = 80;
constexpr double kRight = 870;

// A panel's area on the canvas; y grows downwards.
struct Area {
    double top;
    double bottom;
};
// Rows have their baselines at 48, 66 and 84. The first panel's heading is at 100, so a fourth row
// at 102 would run into it.
constexpr double kLegendTop = 48;
constexpr double kLegendRow = 18;
// The gaps between panels hold the axis labels 16 and 34 below one panel and the heading 10 above
// the next, so 320 to 400 has text at 336, 354 and 390.
constexpr Area kRatePanel{110, 320};
constexpr Area kLatencyPanel{400, 610};
constexpr Area kSecondsPanel{690, 900};

// The percentile axis: x is log10(1 / (1 - p)), from 50% to 99.99%.
constexpr double kLeastNines = 0.30103; // log10(2): 50%
// Each whole step adds a nine: 1 is 90%, 2 is 99%, 3 is 99.9%. The tail gets as much room as the
// bulk this way.
constexpr double kMostNines = 4;        // 99.99%
// Steps, not points: the curve includes both ends and so has 161.
constexpr int kCurvePoints = 160;
// A last second shorter than this, after whole ones, is not drawn as a rate.
constexpr double kShortestBin = 0.2;

// One decimal is enough for coordinates; labels pass their own format, which must take exactly one
// double. A result too long for the buffer is cut short.
std::string number(double value, const char* format = "%.1f")
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

using fieldrules::Said;

// Goes through the text once, so an "&" it writes is not escaped again. Bytes of multi-byte UTF-8
// characters never equal these ASCII ones and pass through whole.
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
    // The logarithm needs a value above 0. Returning 1 also gives an empty panel a scale that yOf
    // can divide by.
    if (value <= 0) {
        return 1;
    }
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0}) {
        // The small slack keeps a value that rounding left a hair above a step from jumping to the
        // next one. For 2200 the power is 1000 and the result 5000.
        if (step * power >= value * (1 - 1e-9)) {
            return step * power;
        }
    }
    return 10 * power;
}

// Second 0 falls on the left edge and span on the right. The span must be above 0, which spanOf
// ensures.
double xOfSecond(double second, double span)
{
    return kLeft + (kRight - kLeft) * second / span;
}

// Here top is the value at the panel's upper edge, not a coordinate. In the rate panel with top
// 2000, a value of 1000 lands at 320 - 210 / 2 = 215. Values above top would be drawn outside the
// panel.
double yOf(double value, double top, Area area)
{
    return area.bottom - (area.bottom - area.top) * value / top;
}

// 90%, one nine, lands at about 229; the ends of the axis fall on the panel's edges.
double xOfNines(double nines)
{
    return kLeft + (kRight - kLeft) * (nines - kLeastNines) / (kMostNines - kLeastNines);
}

// Words are escaped here, so callers pass them plain. The anchor goes in as it is.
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

// A title becomes a child element, which viewers show as a tooltip, so the rectangle then needs a
// closing tag.
std::string rect(double x, double y, double width, double height, const char* style, const std::string& title = {})
{
    const std::string open = "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) +
        "\" height=\"" + number(height) + "\" class=\"" + style + "\"";
    return title.empty() ? open + "/>\n" : open + "><title>" + escaped(title) + "</title></rect>\n";
}

// Axes, with value labels on the left at five even steps from 0 to top.
std::string frame(Area area, double top, const char* format, const std::string& title)
{
    // The panel is filled white and has to come before the grid and the data, or it would hide
    // them. Callers append their marks after the frame for the same reason.
    std::string svg = rect(kLeft, area.top, kRight - kLeft, area.bottom - area.top, "panel");
    for (int i = 0; i <= 5; ++i) {
        const double value = top * i / 5;
        const double y = yOf(value, top, area);
        svg += line(kLeft, y, kRight, y, "grid");
        // The 4 added to the baseline centres the 12 px text on its grid line.
        svg += text(kLeft - 6, y + 4, number(value, format), "end");
    }
    return svg + text(kLeft, area.top - 10, title);
}

// Seconds along the bottom of a panel over the run: about ten labels.
std::string secondsAxis(Area area, double span)
{
    std::string svg;
    const double step = niceCeiling(span / 10);
    // A span of 37 seconds gives a step of 5 and labels from 0 to 35. The slack keeps the last
    // label when the summed steps end slightly above the span.
    for (double s = 0; s <= span + 1e-9; s += step) {
        svg += text(xOfSecond(s, span), area.bottom + 16, number(s, "%g"), "middle");
    }
    return svg + text((kLeft + kRight) / 2, area.bottom + 34, Said(cli::plot::kSeconds), "middle");
}

// The run's time axis: at least a second.
double spanOf(const LoadReport& report)
{
    // The floor keeps xOfSecond from dividing by 0 and gives very short runs a readable axis.
    // Whatever is placed by seconds uses this span, so the panels line up.
    return std::max(1.0, report.seconds);
}

// One line: target, workers, connection, pacing and start. The pipeline depth is named only when
// connections are kept open, and a requested rate of 0 reads as a closed loop.
std::string title(const LoadReport& report, const LoadSetup& setup)
{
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

// Failures and abandoned requests by the second their requests went out,
// those past the run's last second in it.
std::vector<std::uint64_t> failedBySecondSent(const LoadReport& report)
{
    // A span of 2.3 seconds has bins 0, 1 and 2. The span is at least 1, so the subtraction cannot
    // wrap below 0.
    const auto lastBin = static_cast<std::size_t>(std::ceil(spanOf(report))) - 1;
    std::vector<std::uint64_t> failed(lastBin + 1);
    for (std::size_t s = 0; s < report.sentFailureTimeline.size(); ++s) {
        // The cap keeps the index inside the vector without losing a failure, so the bins add up
        // to the whole timeline.
        failed[std::min(s, lastBin)] += report.sentFailureTimeline[s];
    }
    return failed;
}

// The kinds of mark a legend entry shows.
enum class Swatch { Line, Band, Area, Point };

// The style is a class name from the style sheet in LoadPlotSvg.
struct LegendEntry {
    Swatch swatch;
    const char* style;
    std::string words;
};

// About how wide words are drawn at 12 px: CJK characters (three bytes in
// UTF-8) twice as wide as Latin ones.
double widthOf(const std::string& words)
{
    double width = 0;
    for (std::size_t i = 0; i < words.size();) {
        // A plain char may be signed, and a lead byte such as 0xE4 would then be negative and
        // count as ASCII.
        const auto lead = static_cast<unsigned char>(words[i]);
        // The lead byte tells the character's length, so the bytes that follow it are stepped
        // over. "p99" comes to 19.8, two CJK characters to 24.
        const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        width += bytes >= 3 ? 12 : 6.6;
        i += bytes;
    }
    return width;
}

// The entries left to right, in rows as wide as the panels.
std::string legend(const std::vector<LegendEntry>& entries)
{
    std::string svg = "<g class=\"legend\">\n";
    double x = kLeft;
    double y = kLegendTop;
    for (const LegendEntry& entry : entries) {
        const double width = 24 + widthOf(entry.words);
        // An entry wider than a whole row stays where it is when it is first in its row; wrapping
        // it would only leave an empty row.
        if (x > kLeft && x + width > kRight) {
            x = kLeft;
            y += kLegendRow;
        }
        switch (entry.swatch) {
        case Swatch::Line:
        case Swatch::Band:
            svg += line(x, y - 4, x + 18, y - 4, entry.style);
            break;
        case Swatch::Area:
            svg += rect(x, y - 10, 18, 12, entry.style);
            break;
        case Swatch::Point:
            svg += "<circle cx=\"" + number(x + 9) + "\" cy=\"" + number(y - 4) + "\" r=\"4\" class=\"" +
                entry.style + "\"/>\n";
            break;
        }
        svg += text(x + 24, y, entry.words);
        x += width + 18;
    }
    return svg + "</g>\n";
}

// The conditions repeat those under which the panels draw each mark, so a change to one side needs
// the same change on the other.
std::vector<LegendEntry> legendEntries(const LoadReport& report, std::uint64_t failures)
{
    namespace p = cli::plot;
    std::vector<LegendEntry> entries{{Swatch::Line, "rate", Said(p::kLegendReplies)}};
    if (report.requestedRate > 0) {
        entries.push_back({Swatch::Band, "requested", Said(p::kLegendRequested)});
    }
    if (failures > 0) {
        entries.push_back({Swatch::Area, "failed", Said(p::kLegendFailed)});
    }
    if (report.latency.count() > 0) {
        entries.push_back({Swatch::Line, "latency", Said(p::kLegendLatency)});
        entries.push_back({Swatch::Point, "max", Said(p::kLegendMax)});
        entries.push_back({Swatch::Line, "p50", Said(p::kLegendP50)});
        entries.push_back({Swatch::Line, "p99", Said(p::kLegendP99)});
    }
    return entries;
}

std::string ratePanel(const LoadReport& report, const std::vector<std::uint64_t>& failed)
{
    const double span = spanOf(report);
    // Replies per second of each whole second; the last, when partial, by
    // the part of it the run had.
    std::vector<std::pair<std::size_t, double>> rates;
    // Starting from the requested rate keeps its band inside the panel when the run falls short of
    // it.
    double highest = report.requestedRate;
    for (std::size_t s = 0; s < report.timeline.size(); ++s) {
        // In a run of 2.5 seconds, second 2 is covered by half, so 300 replies in it count as 600
        // per second. Seconds at or past the end come out at 0 or less and are skipped.
        const double covered = std::min(1.0, report.seconds - static_cast<double>(s));
        // A run shorter than a second is drawn by what it had.
        if (covered <= 0 || (covered < kShortestBin && s > 0)) {
            continue;
        }
        rates.emplace_back(s, static_cast<double>(report.timeline[s]) / covered);
        highest = std::max(highest, rates.back().second);
    }
    // The tenth added on top keeps the highest value off the panel's upper edge.
    const double top = niceCeiling(highest * 1.1);
    std::string svg = frame(kRatePanel, top, "%g", Said(cli::plot::kRepliesPerSecond));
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
        // The last bin ends with the run: with a span of 2.3, bin 2 is drawn from 2 to 2.3.
        const double x2 = xOfSecond(std::min(span, static_cast<double>(s + 1)), span);
        svg += rect(x, kRatePanel.top, x2 - x, kRatePanel.bottom - kRatePanel.top, "failed",
                    Said(cli::plot::kFailedInSecond, {std::to_string(failed[s]), std::to_string(s)}));
    }
    if (!rates.empty()) {
        std::string points;
        for (const auto& [second, rate] : rates) {
            const double y = yOf(rate, top, kRatePanel);
            const double x2 = xOfSecond(std::min(span, static_cast<double>(second + 1)), span);
            // Two points at the same height for each second turn the line into steps, joined by
            // upright strokes.
            points += number(xOfSecond(static_cast<double>(second), span)) + "," + number(y) + " " + number(x2) +
                "," + number(y) + " ";
        }
        svg += "<polyline points=\"" + points + "\" class=\"rate\"/>\n";
    }
    if (report.requestedRate > 0) {
        const double y = yOf(report.requestedRate, top, kRatePanel);
        svg += text(kRight - 4, y - 7, Said(cli::plot::kRequestedRate, {number(report.requestedRate, "%g")}), "end");
    }
    svg += secondsAxis(kRatePanel, span);
    if (failures > 0) {
        svg += text(kRight, kRatePanel.top - 10, Said(cli::plot::kFailedOrAbandoned, {std::to_string(failures)}), "end");
    }
    return svg;
}

std::string noLatency(Area area)
{
    return text((kLeft + kRight) / 2, (area.top + area.bottom) / 2, Said(cli::plot::kNoLatency), "middle");
}

std::string latencyPanel(const LatencyHistogram& latency)
{
    // Returns before any percentile is asked of an empty histogram; the panel is then only its
    // message, without a frame.
    if (latency.count() == 0) {
        return noLatency(kLatencyPanel);
    }
    std::vector<std::pair<double, double>> curve; // (nines, ms)
    for (int i = 0; i <= kCurvePoints; ++i) {
        const double nines = kLeastNines + (kMostNines - kLeastNines) * i / kCurvePoints;
        // Turns nines back into a quantile, 2 into 0.99, and microseconds into milliseconds.
        curve.emplace_back(nines, latency.percentile(1 - std::pow(10.0, -nines)) / 1000);
    }
    const double maxMs = latency.max() / 1000;
    // The maximum counts too, as it can lie far above the curve's last point at 99.99%.
    const double top = niceCeiling(std::max(curve.back().second, maxMs) * 1.1);
    std::string svg = frame(kLatencyPanel, top, "%g", Said(cli::plot::kLatencyTitle, {std::to_string(latency.count())}));
    std::string points;
    for (const auto& [nines, ms] : curve) {
        points += number(xOfNines(nines)) + "," + number(yOf(ms, top, kLatencyPanel)) + " ";
    }
    svg += "<polyline points=\"" + points + "\" class=\"latency\"/>\n";
    for (const auto& [nines, label] :
         {std::pair{kLeastNines, "50%"}, {1.0, "90%"}, {2.0, "99%"}, {3.0, "99.9%"}, {4.0, "99.99%"}}) {
        const double x = xOfNines(nines);
        svg += line(x, kLatencyPanel.top, x, kLatencyPanel.bottom, "grid");
        svg += text(x, kLatencyPanel.bottom + 16, label, "middle");
    }
    // The maximum, beyond any percentile the axis reaches, at its end.
    const std::string maxWords = Said(cli::plot::kMaxLatency, {cli::DurationText(latency.max() / 1e6)});
    const double y = yOf(maxMs, top, kLatencyPanel);
    svg += "<circle cx=\"" + number(kRight) + "\" cy=\"" + number(y) + "\" r=\"4\" class=\"max\"><title>" +
        escaped(maxWords) + "</title></circle>\n";
    // The words stand 8 above the point, or 16 below it when it is too near the panel's upper
    // edge.
    svg += text(kRight - 8, y + (y - kLatencyPanel.top < 16 ? 16 : -8), maxWords, "end");
    return svg + text((kLeft + kRight) / 2, kLatencyPanel.bottom + 34, Said(cli::plot::kPercentile), "middle");
}

// One path of steps, a second wide each, for the seconds with replies; a
// second without one leaves a gap.
std::string secondsPath(const std::vector<SecondLatency>& seconds, double span, double top, double SecondLatency::*ms,
                        const char* style)
{
    std::string d;
    bool drawing = false;
    for (std::size_t s = 0; s < seconds.size(); ++s) {
        if (seconds[s].replies == 0) {
            drawing = false;
            continue;
        }
        // The member pointer picks which percentile is drawn, so one function serves both lines.
        const double y = yOf(seconds[s].*ms / 1000, top, kSecondsPanel);
        // Both ends are capped at the span, so a second past the run's end shrinks to nothing at
        // the right edge.
        const double x = xOfSecond(std::min(span, static_cast<double>(s)), span);
        const double x2 = xOfSecond(std::min(span, static_cast<double>(s + 1)), span);
        // "M" starts a new piece after a gap, "L" joins on to the second before. Replies in
        // seconds 0 and 2 alone give two separate strokes.
        d += (drawing ? "L" : "M") + number(x) + "," + number(y) + "L" + number(x2) + "," + number(y);
        drawing = true;
    }
    return "<path d=\"" + d + "\" class=\"" + style + "\"/>\n";
}

std::string secondsPanel(const LoadReport& report)
{
    const double span = spanOf(report);
    double highest = 0;
    for (const SecondLatency& second : report.latencyTimeline) {
        // The p99 alone sets the scale, since a second's p50 is never above it.
        highest = std::max(highest, second.p99 / 1000);
    }
    // An empty timeline leaves highest at 0 and ends here as well.
    if (report.latency.count() == 0 || highest <= 0) {
        return noLatency(kSecondsPanel);
    }
    const double top = niceCeiling(highest * 1.1);
    std::string svg = frame(kSecondsPanel, top, "%g", Said(cli::plot::kPerSecondTitle));
    svg += secondsPath(report.latencyTimeline, span, top, &SecondLatency::p50, "p50");
    svg += secondsPath(report.latencyTimeline, span, top, &SecondLatency::p99, "p99");
    return svg + secondsAxis(kSecondsPanel, span);
}

} // namespace

std::string LoadPlotSvg(const LoadReport& report, const LoadSetup& setup)
{
    const std::vector<std::uint64_t> failed = failedBySecondSent(report);
    std::uint64_t failures = 0;
    for (const std::uint64_t each : failed) {
        failures += each;
    }
    // The class names in the style sheet are the ones given to line, rect, secondsPath and the
    // legend entries; renaming one on a single side loses that mark its colours. The background
    // comes before everything else so that it lies underneath.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        number(kWidth, "%g") + "\" height=\"" + number(kHeight, "%g") + "\" viewBox=\"0 0 " + number(kWidth, "%g") +
        " " + number(kHeight, "%g") +
        "\">\n"
        "<style>text{font:12px sans-serif;fill:#222} .panel{fill:#fff;stroke:#888} .grid{stroke:#ddd}"
        " .rate{fill:none;stroke:#1f5fbf;stroke-width:2} .latency{fill:none;stroke:#7a3fb0;stroke-width:2}"
        " .requested{stroke:#2a8a2a;stroke-opacity:0.35;stroke-width:8} .failed{fill:#d62728;fill-opacity:0.25}"
        " .max{fill:#7a3fb0;stroke:#fff;stroke-width:1} .p50{fill:none;stroke:#1f9f8f;stroke-width:1.5}"
        " .p99{fill:none;stroke:#d9822b;stroke-width:2}"
        "</style>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#fafafa\"/>\n" +
        title(report, setup) + legend(legendEntries(report, failures)) + ratePanel(report, failed) +
        latencyPanel(report.latency) + secondsPanel(report) + "</svg>\n";
}

} // namespace vaultcheck
