// The histogram's answers against the values recorded: percentiles within
// a bucket's width, merging equal to recording in one, and the buckets it
// lists adding up to its count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "latency_histogram.h"

namespace vaultcheck {
namespace {

struct Spread {
    std::string name;
    std::vector<double> values; // microseconds
};

// Includes to when the steps land on it: range(1, 127, 1) gives 127 values. step must be above
// zero, or the loop would not end.
std::vector<double> range(double from, double to, double step)
{
    std::vector<double> values;
    for (double v = from; v <= to; v += step) {
        values.push_back(v);
    }
    return values;
}

class HistogramSpread : public ::testing::TestWithParam<Spread> {};

// Compares the histogram with the sorted values themselves. Count, minimum and maximum must be
// exact, while percentiles and the mean may be off by a bucket's width.
TEST_P(HistogramSpread, PercentilesAreWithinABucketOfTheSortedValues)
{
    std::vector<double> values = GetParam().values;
    LatencyHistogram histogram;
    for (const double v : values) {
        histogram.record(v);
    }
    std::sort(values.begin(), values.end());
    ASSERT_EQ(histogram.count(), values.size());
    EXPECT_DOUBLE_EQ(histogram.min(), values.front());
    EXPECT_DOUBLE_EQ(histogram.max(), values.back());
    for (const double q : {0.0, 0.25, 0.5, 0.9, 0.99, 0.999, 1.0}) {
        // Nearest rank: q times the count, rounded up. For 127 values and q 0.5 that is 63.5, so
        // rank 64 at index 63. The floor of 1 makes q 0 give the smallest value and keeps rank - 1
        // from wrapping round.
        const auto rank = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size()))));
        const double exact = values[rank - 1];
        // A bucket is at most 1/128 of its values wide, and values are
        // rounded to whole microseconds.
        EXPECT_NEAR(histogram.percentile(q), exact, exact / 128 + 1) << "q " << q;
    }
    // The listed buckets must be non-empty, in ascending order, and account for each value once.
    std::uint64_t listed = 0;
    double previous = 0;
    for (const auto& bucket : histogram.buckets()) {
        EXPECT_GT(bucket.count, 0u);
        EXPECT_GE(bucket.us, previous);
        previous = bucket.us;
        listed += bucket.count;
    }
    EXPECT_EQ(listed, histogram.count());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    EXPECT_NEAR(histogram.mean(), mean, mean / 128 + 1);
}

INSTANTIATE_TEST_SUITE_P(Spreads, HistogramSpread,
                         ::testing::Values(Spread{"one_value", {250}}, Spread{"below_one", {0.2, 0.4, 3}},
                                           Spread{"small_exact", range(1, 127, 1)},
                                           Spread{"across_rows", range(100, 100000, 37)},
                                           Spread{"two_clusters", [] {
                                                      // Called on the spot, since the row needs the
                                                      // finished vector and not a function.
                                                      auto v = range(200, 300, 0.5);
                                                      const auto tail = range(50000, 60000, 100);
                                                      v.insert(v.end(), tail.begin(), tail.end());
                                                      return v;
                                                  }()},
                                           Spread{"hours_and_days", {10, 3.6e9, 5e11}}),
                         [](const auto& p) { return p.param.name; });

// Splits the values at 900 between two histograms. high is merged first, so the later merge of low
// has to bring the minimum down.
TEST(LatencyHistogram, MergingEqualsRecordingInOne)
{
    LatencyHistogram low;
    LatencyHistogram high;
    LatencyHistogram both;
    for (double v = 50; v < 5000; v += 13) {
        (v < 900 ? low : high).record(v);
        both.record(v);
    }
    LatencyHistogram merged;
    merged.merge(high);
    // An empty histogram must change nothing; its minimum must not be taken for a recorded value.
    merged.merge(LatencyHistogram{});
    merged.merge(low);
    EXPECT_EQ(merged.count(), both.count());
    EXPECT_DOUBLE_EQ(merged.min(), both.min());
    EXPECT_DOUBLE_EQ(merged.max(), both.max());
    for (const double q : {0.1, 0.5, 0.9, 0.99}) {
        EXPECT_DOUBLE_EQ(merged.percentile(q), both.percentile(q)) << q;
    }
    EXPECT_EQ(merged.buckets().size(), both.buckets().size());
}

// With nothing recorded there is no rank to look up and no count to divide by, so percentile and
// mean must answer 0.
TEST(LatencyHistogram, EmptyAnswersZeroAndListsNothing)
{
    const LatencyHistogram empty;
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.percentile(0.5), 0);
    EXPECT_EQ(empty.mean(), 0);
    EXPECT_TRUE(empty.buckets().empty());
}

} // namespace
} // namespace vaultcheck
