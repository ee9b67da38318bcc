/*
 * Builds SVG as plain strings: each function returns a fragment, callers append fragments in
 * painting order, and document wraps the result. Two mappings place the data, yOf for a value
 * within a panel and xOfNines for a percentile, and the frame, curve and axis go through them so
 * that marks and grid lines agree. A caller picks the scale's top with niceCeiling and passes the
 * same top to the frame and the curve. Words are escaped where they are written, so callers pass
 * them raw.
 */
#include "report/svg/svg_pieces.h"

#include <cmath>
#include <cstdio>

namespace vaultcheck::svg {

// The format must take exactly one double. Output beyond 47 characters is cut, not overrun.
std::string number(double value, const char* format)
{
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Works byte by byte, which leaves UTF-8 intact since the replaced characters are all ASCII.
// Escaping twice would show the entities themselves.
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
    // log10 has no finite value here. Returning 1 also gives callers a scale they can divide by.
    if (value <= 0) {
        return 1;
    }
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0}) {
        // For 46.2 the power is 10 and the steps tried are 10, 20 and 50, so 50 is returned. The
        // tolerance keeps a value a rounding error above 5 at 5 instead of jumping to 10.
        if (step * power >= value * (1 - 1e-9)) {
            return step * power;
        }
    }
    return 10 * power;
}

// 0 lies on the area's bottom and top on its upper edge: 25 of 50 in an area from 110 to 360 gives
// 235. top must not be 0, and a value above it lands outside the panel.
double yOf(double value, double top, Area area)
{
    return area.bottom - (area.bottom - area.top) * value / top;
}

// Each further nine takes the same width: 99% is 2 nines and lands at about 442.9.
double xOfNines(double nines)
{
    return kLeft + (kRight - kLeft) * (nines - kLeastNines) / (kMostNines - kLeastNines);
}

std::string text(double x, double y, const std::string& words, const char* anchor)
{
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\">" + escaped(words) +
        "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, const char* style)
{
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
        "\" class=\"" + style + "\"/>\n";
}

std::string rect(double x, double y, double width, double height, const char* style, const std::string& title)
{
    const std::string open = "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) +
        "\" height=\"" + number(height) + "\" class=\"" + style + "\"";
    // The title becomes a child element, which browsers show when the pointer rests on the box.
    return title.empty() ? open + "/>\n" : open + "><title>" + escaped(title) + "</title></rect>\n";
}

// Axes, with value labels on the left at five even steps from 0 to top.
std::string frame(Area area, double top, const char* format, const std::string& title)
{
    // The box goes first, or its fill would hide the grid lines.
    std::string svg = rect(kLeft, area.top, kRight - kLeft, area.bottom - area.top, "panel");
    for (int i = 0; i <= 5; ++i) {
        const double value = top * i / 5;
        // The label's baseline is put 4 below the line, which centres the digits on it roughly.
        const double y = yOf(value, top, area);
        svg += line(kLeft, y, kRight, y, "grid");
        svg += text(kLeft - 6, y + 4, number(value, format), "end");
    }
    return svg + text(kLeft, area.top - 10, title);
}

// About how wide words are drawn at 12 px: CJK characters (three bytes in
// UTF-8) twice as wide as Latin ones.
double widthOf(const std::string& words)
{
    double width = 0;
    for (std::size_t i = 0; i < words.size();) {
        const auto lead = static_cast<unsigned char>(words[i]);
        // The lead byte tells the character's length, so continuation bytes are skipped and not
        // counted. "秒 p50" comes to 12 + 4 * 6.6 = 38.4.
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
        // 18 for the swatch and 6 of gap before the words.
        const double width = 24 + widthOf(entry.words);
        // An entry already at the left edge stays there even if too wide, as a new row would not
        // help it.
        if (x > kLeft && x + width > kRight) {
            x = kLeft;
            y += kLegendRow;
        }
        switch (entry.swatch) {
        case Swatch::Line:
        // A band is drawn as a line too; its class's stroke width makes it broad.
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

// Even steps in nines, not in percent, give the tail as many points as the rest: 2 nines is 1 -
// 0.01 = 0.99. There are kCurvePoints + 1 points, both ends included, so back() on the result is
// valid.
std::vector<std::pair<double, double>> percentileCurve(const LatencyHistogram& latency)
{
    std::vector<std::pair<double, double>> curve;
    for (int i = 0; i <= kCurvePoints; ++i) {
        const double nines = kLeastNines + (kMostNines - kLeastNines) * i / kCurvePoints;
        curve.emplace_back(nines, latency.percentile(1 - std::pow(10.0, -nines)) / 1000);
    }
    return curve;
}

std::string curveLine(const std::vector<std::pair<double, double>>& curve, double top, Area area, const char* style)
{
    std::string points;
    for (const auto& [nines, ms] : curve) {
        points += number(xOfNines(nines)) + "," + number(yOf(ms, top, area)) + " ";
    }
    return "<polyline points=\"" + points + "\" class=\"" + style + "\"/>\n";
}

std::string ninesAxis(Area area)
{
    std::string svg;
    for (const auto& [nines, label] :
         {std::pair{kLeastNines, "50%"}, {1.0, "90%"}, {2.0, "99%"}, {3.0, "99.9%"}, {4.0, "99.99%"}}) {
        const double x = xOfNines(nines);
        svg += line(x, area.top, x, area.bottom, "grid");
        svg += text(x, area.bottom + 16, label, "middle");
    }
    return svg;
}

// The style and body go in unescaped. The viewBox equals the size, so one unit is one pixel, and
// the background comes before the body so as to lie under it.
std::string document(double width, double height, const std::string& style, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        number(width, "%g") + "\" height=\"" + number(height, "%g") + "\" viewBox=\"0 0 " + number(width, "%g") + " " +
        number(height, "%g") + "\">\n<style>" + style + "</style>\n<rect width=\"100%\" height=\"100%\" fill=\"#fafafa\"/>\n" +
        body + "</svg>\n";
}

} // namespace vaultcheck::svg
