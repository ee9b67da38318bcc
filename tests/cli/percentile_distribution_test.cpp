// The percentile text: its steps follow HdrHistogram's (five per halving of
// the distance to 100%), each line's columns agree, and it ends at 100%.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "report/hdr/percentile_distribution.h"

namespace vaultcheck {
namespace {

// Tests the percentile text at three sizes of input: four values against the whole text, a hundred
// thousand by relations between the rows that rowsOf reads back, and none at all. Latencies are
// recorded in microseconds and printed in milliseconds, so 1.0 appears as 0.001.
TEST(PercentileDistribution, FourValuesStepAsHdrHistogramDoes)
{
    LatencyHistogram latency;
    for (const double us : {1.0, 2.0, 3.0, 4.0}) {
        latency.record(us);
    }
    EXPECT_EQ(PercentileDistribution(latency),
              "       Value   Percentile   TotalCount 1/(1-Percentile)\n"
              "\n"
              "       0.001     0.000000            1         1.00\n"
              "       0.001     0.100000            1         1.11\n"
              "       0.001     0.200000            1         1.25\n"
              "       0.002     0.300000            2         1.43\n"
              "       0.002     0.400000            2         1.67\n"
              "       0.002     0.500000            2         2.00\n"
              "       0.003     0.550000            3         2.22\n"
              "       0.003     0.600000            3         2.50\n"
              "       0.003     0.650000            3         2.86\n"
              "       0.003     0.700000            3         3.33\n"
              "       0.003     0.750000            3         4.00\n"
              "       0.004     0.775000            4         4.44\n"
              "       0.004     1.000000            4          inf\n"
              "#[Mean    =        0.003, StdDeviation   =        0.001]\n"
              "#[Max     =        0.004, Total count    =            4]\n"
              "#[Buckets =           36, SubBuckets     =          128]\n");
}

// The inverse stays text because the last row holds "inf", which stream extraction into a double
// does not reliably read.
struct Row {
    double value;
    double percentile;
    std::uint64_t total;
    std::string inverse;
};

std::vector<Row> rowsOf(const std::string& text)
{
    std::vector<Row> rows;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        // Passes over the blank line under the header and the "#" summary lines at the end.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Row row{};
        fields >> row.value >> row.percentile >> row.total >> row.inverse;
        rows.push_back(row);
    }
    return rows;
}

TEST(PercentileDistribution, AManyValuedRunClimbsToItsCountAndItsMaximum)
{
    LatencyHistogram latency;
    for (int i = 1; i <= 100000; ++i) {
        // Values run from 100 to 9590.5, and every 997th gets 40000 more: 100 of the 100000, a
        // thin tail that only the steps near 100% reach.
        latency.record(100 + (i % 1000) * 9.5 + (i % 997 == 0 ? 40000 : 0));
    }
    const auto rows = rowsOf(PercentileDistribution(latency));
    // Also guards the code below, which needs at least one row for back() and size() - 1.
    ASSERT_GT(rows.size(), 50u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // Values and totals may repeat, as neighbouring steps can fall on the same latency; the
        // percentile must rise each time.
        EXPECT_GE(rows[i].value, rows[i - 1].value) << i;
        EXPECT_GT(rows[i].percentile, rows[i - 1].percentile) << i;
        EXPECT_GE(rows[i].total, rows[i - 1].total) << i;
    }
    // Leaves out the last row, where 1 - p is zero.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        // The percentile shows six decimals: near 100% its rounding moves
        // 1/(1-p) by up to 5e-7 / (1-p)^2.
        const double inverse = 1 / (1 - rows[i].percentile);
        // The 0.006 covers the column's two decimals, the other term the percentile's rounding: at
        // an inverse of 100 they allow 0.012 together.
        EXPECT_NEAR(std::stod(rows[i].inverse), inverse, 0.006 + 6e-7 * inverse * inverse) << i;
        // Each row's value is the latency at its percentile, in ms.
        EXPECT_NEAR(rows[i].value, latency.percentile(std::max(rows[i].percentile, 1e-9)) / 1000, 0.0006) << i;
    }
    EXPECT_EQ(rows.back().percentile, 1.0);
    EXPECT_EQ(rows.back().total, 100000u);
    EXPECT_EQ(rows.back().inverse, "inf");
    // The last value may differ from the maximum by one part in 128, since the histogram groups
    // latencies in buckets.
    EXPECT_NEAR(rows.back().value, latency.max() / 1000, latency.max() / 1000 / 128);
}

TEST(PercentileDistribution, NoRepliesGiveTheHeaderAlone)
{
    // With no replies there is neither a 100% row nor a summary.
    EXPECT_EQ(PercentileDistribution(LatencyHistogram{}),
              "       Value   Percentile   TotalCount 1/(1-Percentile)\n\n");
}

} // namespace
} // namespace vaultcheck
