// The pieces the command line's SVG plots are drawn with, here without a
// plotting library: numbers, escaped words, text, lines and boxes, a
// panel's frame with its value labels, a legend of marks, and latency by
// percentile on a log axis from 50% to 99.99%, where a tail shows at a
// glance. Every plot shares the canvas's width and margins.
#ifndef VAULTCHECK_CLI_SVG_PIECES_H
#define VAULTCHECK_CLI_SVG_PIECES_H

#include <string>
#include <utility>
#include <vector>

#include "latency_histogram.h"

namespace vaultcheck::svg {

constexpr double kLeft = 80;
constexpr double kRight = 870;

// A panel's area on the canvas; y grows downwards.
struct Area {
    double top;
    double bottom;
};
constexpr double kLegendTop = 48;
constexpr double kLegendRow = 18;
// The percentile axis: x is log10(1 / (1 - p)), from 50% to 99.99%.
constexpr double kLeastNines = 0.30103; // log10(2): 50%
constexpr double kMostNines = 4;        // 99.99%
constexpr int kCurvePoints = 160;
std::string number(double value, const char* format = "%.1f");
std::string escaped(const std::string& text);
// The least of 1, 2 or 5 times a power of ten at or above value.
double niceCeiling(double value);
double yOf(double value, double top, Area area);
double xOfNines(double nines);
std::string text(double x, double y, const std::string& words, const char* anchor = "start");
std::string line(double x1, double y1, double x2, double y2, const char* style);
std::string rect(double x, double y, double width, double height, const char* style, const std::string& title = {});
// Axes, with value labels on the left at five even steps from 0 to top.
std::string frame(Area area, double top, const char* format, const std::string& title);

// The kinds of mark a legend entry shows.
enum class Swatch { Line, Band, Area, Point };

struct LegendEntry {
    Swatch swatch;
    const char* style;
    std::string words;
};

// About how wide words are drawn at 12 px.
double widthOf(const std::string& words);
// The entries left to right, in rows as wide as the panels.
std::string legend(const std::vector<LegendEntry>& entries);

// The latency (ms) at kCurvePoints percentiles along the axis: (nines, ms).
std::vector<std::pair<double, double>> percentileCurve(const LatencyHistogram& latency);
std::string curveLine(const std::vector<std::pair<double, double>>& curve, double top, Area area, const char* style);
// The percentile axis's grid lines and labels under area.
std::string ninesAxis(Area area);

// The whole picture: its size, its style sheet and what is drawn on it.
std::string document(double width, double height, const std::string& style, const std::string& body);

} // namespace vaultcheck::svg

#endif
