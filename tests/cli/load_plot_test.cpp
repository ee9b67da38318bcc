// The run's picture, read back as XML: well-formed, its text escaped, a
// legend of the marks it has, three panels, the requested rate under the
// achieved one, the maximum latency as a point, failures in the second
// their requests went out, and p50 and p99 latency for each second sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "report/svg/load_plot.h"
#include "xml_reader.h"
#include "scoped_language.h"

namespace vaultcheck {
namespace {

using testsupport::Element;
using testsupport::XmlReader;
using testsupport::all;
using testsupport::ofClass;

// The y of each point of a polyline or a path of M and L steps.
std::vector<std::pair<double, double>> pointsOf(const Element& e)
{
    std::string points = e.name == "path" ? e.attribute("d") : e.attribute("points");
    std::replace_if(points.begin(), points.end(), [](char c) { return c == 'M' || c == 'L' || c == ','; }, ' ');
    std::istringstream in(points);
    std::vector<std::pair<double, double>> out;
    double x = 0;
    double y = 0;
    while (in >> x >> y) {
        out.emplace_back(x, y);
    }
    return out;
}

Element parsed(const std::string& svg)
{
    const std::optional<Element> root = XmlReader(svg).document();
    EXPECT_TRUE(root.has_value()) << svg;
    return root.value_or(Element{});
}

// The words of the legend's entries, in order.
std::vector<std::string> legendWords(const Element& svg)
{
    std::vector<std::string> words;
    for (const Element* g : ofClass(svg, "g", "legend")) {
        for (const Element& entry : g->children) {
            if (entry.name == "text") {
                words.push_back(entry.text);
            }
        }
    }
    return words;
}

// x of the start of second s on a run's time axis of span seconds.
double xOfSecond(double s, double span)
{
    return 80 + 790 * s / span;
}

struct PlotCase {
    std::string name;
    double requestedRate;
    std::vector<std::uint64_t> replies;      // per second ended
    std::vector<std::uint64_t> failuresSent; // per second sent
    double seconds;
    std::size_t failedSeconds;
    bool curve;
};

class LoadPlot : public ::testing::TestWithParam<PlotCase> {};

LoadReport reportOf(const PlotCase& c)
{
    LoadReport report;
    report.workers = 4;
    report.requestedRate = c.requestedRate;
    report.timeline = c.replies;
    report.sentFailureTimeline = c.failuresSent;
    // Counted where they ended, a second later: not what the plot draws.
    report.failureTimeline = {0};
    report.failureTimeline.insert(report.failureTimeline.end(), c.failuresSent.begin(), c.failuresSent.end());
    report.seconds = c.seconds;
    for (std::size_t s = 0; s < c.replies.size(); ++s) {
        LatencyHistogram second;
        for (std::uint64_t i = 0; i < c.replies[s]; ++i) {
            const double us = 200 + static_cast<double>(i % 100) * 30;
            report.latency.record(us);
            second.record(us);
        }
        report.latencyTimeline.push_back(
            {second.count(), second.percentile(0.5), second.percentile(0.99), second.max()});
    }
    return report;
}

TEST_P(LoadPlot, DrawsWhatTheRunHad)
{
    const PlotCase& c = GetParam();
    const LoadReport report = reportOf(c);
    const LoadSetup setup{.address = "127.0.0.1", .port = 1500, .type = CommandType::Racal};
    const Element svg = parsed(LoadPlotSvg(report, setup));
    ASSERT_EQ(svg.name, "svg");
    EXPECT_EQ(svg.attribute("xmlns"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(ofClass(svg, "rect", "panel").size(), c.curve ? 3u : 1u) << "a frame for each panel with figures";
    EXPECT_EQ(ofClass(svg, "line", "requested").size(), c.requestedRate > 0 ? 2u : 0u) << "the band and its key";

    const auto failed = ofClass(svg, "rect", "failed");
    ASSERT_EQ(failed.size(), c.failedSeconds + (c.failedSeconds > 0 ? 1 : 0)) << "the shaded seconds and the key";
    const double span = std::max(1.0, c.seconds);
    for (const Element* mark : failed) {
        EXPECT_LE(mark->number("x") + mark->number("width"), 870.05) << "inside the panel";
    }
    // The shaded seconds are those the failed requests were sent in.
    std::vector<double> shaded;
    for (const Element* mark : failed) {
        if (!mark->children.empty()) {
            shaded.push_back(mark->number("x"));
        }
    }
    std::vector<double> sentIn;
    const double lastSecond = std::ceil(span) - 1;
    for (std::size_t s = 0; s < c.failuresSent.size(); ++s) {
        if (c.failuresSent[s] > 0) {
            sentIn.push_back(xOfSecond(std::min(static_cast<double>(s), lastSecond), span));
        }
    }
    ASSERT_EQ(shaded.size(), sentIn.size());
    for (std::size_t i = 0; i < shaded.size(); ++i) {
        EXPECT_NEAR(shaded[i], sentIn[i], 0.06);
    }

    EXPECT_EQ(ofClass(svg, "polyline", "rate").size(), c.replies.empty() ? 0u : 1u);
    EXPECT_EQ(ofClass(svg, "polyline", "latency").size(), c.curve ? 1u : 0u);
    if (c.curve) {
        const auto curve = pointsOf(*ofClass(svg, "polyline", "latency")[0]);
        ASSERT_GT(curve.size(), 100u);
        for (std::size_t i = 1; i < curve.size(); ++i) {
            EXPECT_LE(curve[i].second, curve[i - 1].second) << "latency falls at point " << i; // y grows downwards
        }
        EXPECT_LT(curve.back().second, curve.front().second);
        // The maximum as a point at the axis' end, at or above the curve's.
        const auto max = ofClass(svg, "circle", "max");
        ASSERT_EQ(max.size(), 2u) << "the point and its key";
        EXPECT_EQ(max[1]->number("cx"), 870);
        EXPECT_LE(max[1]->number("cy"), curve.back().second + 0.05);
        // p50 and p99 of each second sent, p99 never below p50.
        const auto p50 = ofClass(svg, "path", "p50");
        const auto p99 = ofClass(svg, "path", "p99");
        ASSERT_EQ(p50.size(), 1u);
        ASSERT_EQ(p99.size(), 1u);
        const auto low = pointsOf(*p50[0]);
        const auto high = pointsOf(*p99[0]);
        ASSERT_EQ(low.size(), 2 * c.replies.size());
        ASSERT_EQ(high.size(), low.size());
        for (std::size_t i = 0; i < low.size(); ++i) {
            EXPECT_EQ(low[i].first, high[i].first);
            EXPECT_LE(high[i].second, low[i].second);
        }
    } else {
        EXPECT_EQ(ofClass(svg, "circle", "max").size(), 0u);
        EXPECT_TRUE(ofClass(svg, "path", "p50").empty());
    }
    std::size_t noLatency = 0;
    for (const Element* e : all(svg)) {
        noLatency += e->name == "text" && e->text == "no replies: no latency to draw" ? 1 : 0;
    }
    EXPECT_EQ(noLatency, c.curve ? 0u : 2u) << "in both latency panels";
}

INSTANTIATE_TEST_SUITE_P(Runs, LoadPlot,
                         ::testing::Values(PlotCase{"closed_loop_all_replied", 0, {900, 950, 940}, {}, 3, 0, true},
                                           PlotCase{"open_loop_with_failures",
                                                    1000,
                                                    {1000, 700, 1000, 990},
                                                    {0, 300, 0, 10},
                                                    3.5,
                                                    2,
                                                    true},
                                           PlotCase{"shorter_than_a_second", 0, {120}, {}, 0.1, 0, true},
                                           PlotCase{"nothing_came_back", 50, {}, {50, 50}, 2, 2, false},
                                           PlotCase{"sent_after_the_last_whole_second_show_in_it",
                                                    0,
                                                    {100, 100},
                                                    {0, 0, 0, 5},
                                                    2,
                                                    1,
                                                    true}),
                         [](const auto& p) { return p.param.name; });

// A stall 4.0 to 5.5 s into a run: the requests sent then failed at 5 and
// 6 s, and are shaded where they went out; the replies sent in the stall
// show their latency in its seconds.
TEST(LoadPlot, AStallShowsWhereItHappened)
{
    LoadReport report;
    report.workers = 1;
    report.seconds = 8;
    report.requestedRate = 100;
    report.timeline = {100, 100, 100, 100, 0, 150, 150, 100};
    report.failureTimeline = {0, 0, 0, 0, 0, 4, 4, 0};
    report.sentFailureTimeline = {0, 0, 0, 0, 5, 3, 0, 0};
    for (int s = 0; s < 8; ++s) {
        const double us = s == 4 || s == 5 ? 900'000 : 500;
        report.latency.record(us);
        report.latencyTimeline.push_back({100, us, us, us});
    }
    const LoadSetup setup{.address = "127.0.0.1", .port = 1500, .type = CommandType::Cpcc};
    const Element svg = parsed(LoadPlotSvg(report, setup));
    std::vector<double> shaded;
    for (const Element* mark : ofClass(svg, "rect", "failed")) {
        if (!mark->children.empty()) {
            shaded.push_back(mark->number("x"));
            EXPECT_EQ(mark->children[0].name, "title");
        }
    }
    ASSERT_EQ(shaded.size(), 2u);
    EXPECT_NEAR(shaded[0], xOfSecond(4, 8), 0.06);
    EXPECT_NEAR(shaded[1], xOfSecond(5, 8), 0.06);
    const auto p99 = pointsOf(*ofClass(svg, "path", "p99").at(0));
    ASSERT_EQ(p99.size(), 16u);
    // Highest (least y) in the fifth and sixth seconds.
    const double stall = p99[8].second;
    for (std::size_t i = 0; i < p99.size(); ++i) {
        const bool inStall = i >= 8 && i < 12;
        EXPECT_EQ(p99[i].second == stall, inStall) << i;
    }
    EXPECT_LT(stall, p99[0].second);
}

// In open loop the requested rate is a band drawn before the achieved
// line, so a run that keeps up shows its line inside the band, on top.
TEST(LoadPlot, TheAchievedRateIsDrawnOverTheRequested)
{
    PlotCase kept{"kept", 1000, {1000, 1000}, {}, 2, 0, true};
    const Element svg = parsed(LoadPlotSvg(reportOf(kept), LoadSetup{.address = "127.0.0.1", .port = 1}));
    const auto order = all(svg);
    const auto at = [&](const Element* e) { return std::find(order.begin(), order.end(), e) - order.begin(); };
    const auto bands = ofClass(svg, "line", "requested");
    ASSERT_EQ(bands.size(), 2u);
    const Element* band = bands[1]; // after the legend's key
    const Element* achieved = ofClass(svg, "polyline", "rate").at(0);
    EXPECT_LT(at(band), at(achieved));
    EXPECT_EQ(band->number("y1"), pointsOf(*achieved)[0].second) << "the run kept up: its line lies in the band";
}

struct LegendCase {
    std::string name;
    PlotCase run;
    std::vector<std::string> entries;
};

class LoadPlotLegend : public ::testing::TestWithParam<LegendCase> {};

TEST_P(LoadPlotLegend, NamesEachKindOfMarkDrawn)
{
    const ScopedLanguage language(Language::English);
    const LegendCase& c = GetParam();
    const Element svg = parsed(LoadPlotSvg(reportOf(c.run), LoadSetup{.address = "127.0.0.1", .port = 1}));
    EXPECT_EQ(legendWords(svg), c.entries);
    // Each entry's key is drawn in the style of what it names.
    for (const Element* g : ofClass(svg, "g", "legend")) {
        for (const Element& key : g->children) {
            if (key.name != "text") {
                EXPECT_FALSE(key.attribute("class").empty()) << key.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LoadPlotLegend,
    ::testing::Values(
        LegendCase{"closed_loop",
                   {"", 0, {10, 10}, {}, 2, 0, true},
                   {"replies per second", "latency by percentile", "maximum latency", "p50 per second",
                    "p99 per second"}},
        LegendCase{"open_loop_with_failures",
                   {"", 10, {10, 8}, {0, 2}, 2, 1, true},
                   {"replies per second", "requested rate", "failed or abandoned (by the second sent)",
                    "latency by percentile", "maximum latency", "p50 per second", "p99 per second"}},
        LegendCase{"nothing_came_back",
                   {"", 10, {}, {5}, 1, 1, false},
                   {"replies per second", "requested rate", "failed or abandoned (by the second sent)"}}),
    [](const auto& p) { return p.param.name; });

TEST(LoadPlot, TextFromTheSetupIsEscaped)
{
    LoadReport report;
    report.stopped = true;
    const LoadSetup setup{.address = "hsm<&>\"one\"", .port = 1, .type = CommandType::Trx48};
    const std::string svg = LoadPlotSvg(report, setup);
    EXPECT_NE(svg.find("hsm&lt;&amp;&gt;&quot;one&quot;:1"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("hsm<"), std::string::npos);
    const Element root = parsed(svg);
    bool titled = false;
    for (const Element* e : all(root)) {
        titled = titled || (e->name == "text" && e->text.find("hsm<&>\"one\":1") != std::string::npos);
    }
    EXPECT_TRUE(titled) << "read back as given";
    EXPECT_NE(svg.find(">interrupted<"), std::string::npos);
}

TEST(LoadPlot, TheReaderRefusesWhatIsNotWellFormed)
{
    for (const std::string bad : {"<svg><g></svg>", "<svg a=b/>", "<svg>&nbsp;</svg>", "<svg>a<b</svg>",
                                  "<svg></svg><svg></svg>", "<svg a=\"1\" a=\"2\"/>"}) {
        EXPECT_FALSE(XmlReader(bad).document().has_value()) << bad;
    }
    EXPECT_TRUE(XmlReader("<?xml version=\"1.0\"?>\n<svg a=\"&lt;\"><g/>t &amp; u</svg>\n").document().has_value());
}

// The words drawn follow the process's language; numbers and names from
// the setup stay as they are.
struct PlotWordsCase {
    const char* name;
    Language language;
    std::vector<std::string> words;
};

class PlotWords : public ::testing::TestWithParam<PlotWordsCase> {};

TEST_P(PlotWords, FollowTheProcessLanguage)
{
    const ScopedLanguage language(GetParam().language);
    LoadReport report;
    report.workers = 2;
    report.requestedRate = 100;
    report.stopped = true;
    report.timeline = {90, 95};
    report.sentFailureTimeline = {0, 3};
    report.seconds = 2;
    report.latency.record(1500);
    report.latencyTimeline = {{1, 1500, 1500, 1500}};
    const LoadSetup setup{.address = "127.0.0.1", .port = 1500, .type = CommandType::Racal};
    const std::string svg = LoadPlotSvg(report, setup);
    for (const std::string& words : GetParam().words) {
        EXPECT_NE(svg.find(words), std::string::npos) << words << "\n" << svg;
    }
    EXPECT_TRUE(XmlReader(svg).document().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PlotWords,
    ::testing::Values(PlotWordsCase{"english",
                                    Language::English,
                                    {"RACAL to 127.0.0.1:1500, 2 workers, a connection per exchange, 100 requests/s, from ",
                                     ">interrupted<", ">replies per second<", "3 sent in second 1 failed",
                                     ">requested 100/s<", ">seconds<", ">latency (ms) by percentile, 1 replies<",
                                     ">percentile<", ">max 1.50 ms<",
                                     ">p50 and p99 latency (ms) of the requests sent in each second<",
                                     ">maximum latency<"}},
                      PlotWordsCase{"chinese",
                                    Language::Chinese,
                                    {"RACAL 发往 127.0.0.1:1500，2 个并发，每次交换一个连接，每秒 100 个请求，开始于 ",
                                     ">已中断<", ">每秒应答数<", "第 1 秒发出的请求失败 3 个", ">要求 100/s<", ">秒<",
                                     ">按百分位的延迟（ms），1 个应答<", ">百分位<", ">最大 1.50 ms<",
                                     ">每秒发出的请求的 p50 和 p99 延迟（ms）<", ">最大延迟<"}}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace vaultcheck
