// The run's picture: the parts drawn follow what the run had (a requested
// rate, failures, replies), its text is escaped, and its tags nest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "load_plot.h"
#include "scoped_language.h"

namespace vaultcheck {
namespace {

// The search resumes one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

// Every element closed, in the order opened.
bool nests(const std::string& svg)
{
    // A stack of the names still open. In <g><text></g> the closing g meets text on top, and the
    // answer is false.
    std::vector<std::string> open;
    // Group 1 is the slash of a closing tag, group 2 the name, group 3 the slash of a self-closing
    // one. The middle is lazy so that this last slash falls to group 3 and not to the attributes.
    // A declaration such as <?xml ?> does not match, since a letter must follow the bracket.
    const std::regex tag("<(/?)([a-zA-Z]+)[^>]*?(/?)>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        if (m[3].length() > 0) {
            continue; // <x/>
        }
        if (m[1].length() == 0) {
            open.push_back(m[2]);
        } else if (open.empty() || open.back() != m[2]) {
            return false;
        } else {
            open.pop_back();
        }
    }
    // Anything left on the stack was never closed.
    return open.empty();
}

// The y values of the latency curve, in drawing order.
std::vector<double> curveHeights(const std::string& svg)
{
    // Finds the class first and then searches backwards for the nearest points attribute, so the
    // drawing has to write points before class in the same element.
    std::vector<double> heights;
    const auto at = svg.find("class=\"latency\"");
    const auto points = svg.rfind("points=\"", at);
    // 8 is the length of points=" and the cut runs up to the class attribute, so the closing quote
    // of the list is still in it.
    std::istringstream pairs(svg.substr(points + 8, at - points - 8));
    std::string pair;
    while (pairs >> pair) {
        if (pair.find(',') != std::string::npos) {
            // stod stops at the first character that is not part of the number, so the quote after
            // the last pair does no harm.
            heights.push_back(std::stod(pair.substr(pair.find(',') + 1)));
        }
    }
    return heights;
}

// failedSeconds counts the marks drawn, one for each second with failures, not the failures
// themselves: {0, 300, 0, 10} gives 2.
struct PlotCase {
    std::string name;
    double requestedRate;
    std::vector<std::uint64_t> replies;  // per second
    std::vector<std::uint64_t> failures; // per second
    double seconds;
    bool requestedLine;
    std::size_t failedSeconds;
    bool curve;
};

class LoadPlot : public ::testing::TestWithParam<PlotCase> {};

TEST_P(LoadPlot, DrawsWhatTheRunHad)
{
    const PlotCase& c = GetParam();
    LoadReport report;
    report.workers = 4;
    report.requestedRate = c.requestedRate;
    report.timeline = c.replies;
    report.failureTimeline = c.failures;
    report.seconds = c.seconds;
    for (std::size_t s = 0; s < c.replies.size(); ++s) {
        for (std::uint64_t i = 0; i < c.replies[s]; ++i) {
            // Latencies run from 200 to 3170 in steps of 30, then repeat, so the curve has a slope
            // to check.
            report.latency.record(200 + static_cast<double>(i % 100) * 30);
        }
    }
    const LoadSetup setup{.address = "127.0.0.1", .port = 1500, .type = CommandType::Racal};
    const std::string svg = LoadPlotSvg(report, setup);

    EXPECT_TRUE(nests(svg)) << svg;
    // Exactly one line stands before the svg element.
    EXPECT_EQ(svg.find("<svg"), svg.find('\n') + 1);
    EXPECT_EQ(occurrences(svg, "class=\"requested\""), c.requestedLine ? 1u : 0u);
    EXPECT_EQ(occurrences(svg, "class=\"failed\""), c.failedSeconds);
    // Every failure mark inside the panel, which ends at x 870.
    const std::regex mark("<rect x=\"([0-9.]+)\" y=\"[0-9.]+\" width=\"([0-9.]+)\"[^>]*class=\"failed\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), mark); it != std::sregex_iterator(); ++it) {
        // The extra 0.05 leaves room for coordinates rounded when written. The tight cases are a
        // run of 3.5 s with failures in its fourth second, and a run of 2 s whose failures are
        // counted two seconds further on.
        EXPECT_LE(std::stod((*it)[1]) + std::stod((*it)[2]), 870.05) << (*it)[0];
    }
    // The seconds axis spans the run, not the seconds its failures were
    // counted in.
    const std::regex secondLabel("y=\"316.0\" text-anchor=\"middle\">([0-9.]+)<");
    // Stays at -1 if no label matches, for instance when the labels move from y 316.0, and the
    // lower bound below then fails.
    double lastSecond = -1;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), secondLabel); it != std::sregex_iterator(); ++it) {
        lastSecond = std::max(lastSecond, std::stod((*it)[1]));
    }
    // The axis covers at least one second: a run of 0.1 s needs its last label between 0.5 and 1,
    // one of 3.5 s between 1.75 and 3.5.
    EXPECT_LE(lastSecond, std::max(1.0, c.seconds));
    EXPECT_GE(lastSecond, std::max(1.0, c.seconds) / 2);
    EXPECT_EQ(occurrences(svg, "class=\"rate\""), c.replies.empty() ? 0u : 1u);
    EXPECT_EQ(occurrences(svg, "class=\"latency\""), c.curve ? 1u : 0u);
    EXPECT_EQ(occurrences(svg, "no replies: no latency to draw"), c.curve ? 0u : 1u);
    if (c.curve) {
        const auto heights = curveHeights(svg);
        // Ends the test on a short list, so front, back and the neighbours compared below exist.
        ASSERT_GT(heights.size(), 100u);
        for (std::size_t i = 1; i < heights.size(); ++i) {
            EXPECT_LE(heights[i], heights[i - 1]) << "latency falls at point " << i; // y grows downwards
        }
        // The loop accepts a flat line; this demands that the curve rises somewhere.
        EXPECT_LT(heights.back(), heights.front());
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, LoadPlot,
                         ::testing::Values(PlotCase{"closed_loop_all_replied", 0, {900, 950, 940}, {}, 3, false, 0, true},
                                           PlotCase{"open_loop_with_failures",
                                                    1000,
                                                    {1000, 700, 1000, 990},
                                                    {0, 300, 0, 10},
                                                    3.5,
                                                    true,
                                                    2,
                                                    true},
                                           PlotCase{"shorter_than_a_second", 0, {120}, {}, 0.1, false, 0, true},
                                           PlotCase{"nothing_came_back", 50, {}, {50, 50}, 2, true, 2, false},
                                           PlotCase{"abandoned_after_the_last_reply_show_in_its_second",
                                                    0,
                                                    {100, 100},
                                                    {0, 0, 0, 5},
                                                    2,
                                                    false,
                                                    1,
                                                    true}),
                         [](const auto& p) { return p.param.name; });

TEST(LoadPlot, TextFromTheSetupIsEscaped)
{
    // No latency is recorded here, so the picture is also checked for nesting without a curve.
    LoadReport report;
    report.stopped = true;
    const LoadSetup setup{.address = "hsm<&>\"one\"", .port = 1, .type = CommandType::Trx48};
    const std::string svg = LoadPlotSvg(report, setup);
    EXPECT_NE(svg.find("hsm&lt;&amp;&gt;&quot;one&quot;:1"), std::string::npos) << svg;
    // The escaped form could stand beside a raw copy elsewhere, so the raw one is ruled out
    // separately.
    EXPECT_EQ(svg.find("hsm<"), std::string::npos);
    EXPECT_NE(svg.find(">interrupted<"), std::string::npos);
    EXPECT_TRUE(nests(svg));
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
    // Set before the drawing call, since the words are looked up in the language in force then.
    const ScopedLanguage language(GetParam().language);
    LoadReport report;
    report.workers = 2;
    report.requestedRate = 100;
    report.stopped = true;
    report.timeline = {90, 95};
    // Seconds count from 0, so the 3 failures at index 1 are named as second 1.
    report.failureTimeline = {0, 3};
    report.seconds = 2;
    // A single latency gives the "1 replies" expected in the title, although the timeline adds up
    // to 185: the title follows the latencies recorded.
    report.latency.record(500);
    const LoadSetup setup{.address = "127.0.0.1", .port = 1500, .type = CommandType::Racal};
    const std::string svg = LoadPlotSvg(report, setup);
    for (const std::string& words : GetParam().words) {
        EXPECT_NE(svg.find(words), std::string::npos) << words << "\n" << svg;
    }
    EXPECT_TRUE(nests(svg));
}

// The heading is matched only up to the word before the start time, which the test does not set.
// Angle brackets around the other words pin the whole text of an element, so a longer label would
// not match.
INSTANTIATE_TEST_SUITE_P(
    Languages, PlotWords,
    ::testing::Values(PlotWordsCase{"english",
                                    Language::English,
                                    {"RACAL to 127.0.0.1:1500, 2 workers, a connection per exchange, 100 requests/s, from ",
                                     ">interrupted<", ">replies per second<", "3 failed in second 1",
                                     ">requested 100/s<", ">seconds<", ">latency (ms) by percentile, 1 replies<",
                                     ">percentile<"}},
                      PlotWordsCase{"chinese",
                                    Language::Chinese,
                                    {"RACAL 发往 127.0.0.1:1500，2 个并发，每次交换一个连接，每秒 100 个请求，开始于 ",
                                     ">已中断<", ">每秒应答数<", "第 1 秒失败 3 个", ">要求 100/s<", ">秒<",
                                     ">按百分位的延迟（ms），1 个应答<", ">百分位<"}}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace vaultcheck
