// --threshold: each metric, comparison and unit read as written, the
// expressions refused with why, and each judged against a report whose
// figures are known.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "load/load_thresholds.h"

namespace {

using vaultcheck::LoadReport;
using vaultcheck::Outcome;
using vaultcheck::cli::Comparison;
using vaultcheck::cli::Metric;
using vaultcheck::cli::ParseThreshold;
using vaultcheck::cli::Threshold;

// An expression and each part the parser must find in it. The quantile is 0 for metrics that are
// not percentiles, and share is true when the limit was written with a percent sign.
struct ParseCase {
    const char* name;
    std::string expression;
    Metric metric;
    std::string metricName;
    double quantile;
    Comparison comparison;
    double limit; // microseconds, per second, a count or a fraction
    bool share;
};

// Lets GoogleTest name the case in its messages instead of printing the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ThresholdsRead : public testing::TestWithParam<ParseCase> { };

TEST_P(ThresholdsRead, AsTheyAreWritten)
{
    const ParseCase& c = GetParam();
    const auto parsed = ParseThreshold(c.expression);
    // The refusal is read only if the assertion fails, which is when the variant holds a string.
    // In a passing run that std::get would throw.
    ASSERT_TRUE(std::holds_alternative<Threshold>(parsed)) << std::get<std::string>(parsed);
    const Threshold& t = std::get<Threshold>(parsed);
    // The expression is kept as typed, blanks included, while the metric's name is cut clean: "p99
    // < 5ms" keeps its blanks but names p99. A bracketed p(95) keeps its brackets in the name.
    EXPECT_EQ(t.expression, c.expression);
    EXPECT_EQ(t.metric, c.metric);
    EXPECT_EQ(t.metricName, c.metricName);
    // Compared with a tolerance of a few last digits, as 99.9 divided by 100 need not be the very
    // double that 0.999 is.
    EXPECT_DOUBLE_EQ(t.quantile, c.quantile);
    EXPECT_EQ(t.comparison, c.comparison);
    EXPECT_DOUBLE_EQ(t.limit, c.limit);
    EXPECT_EQ(t.share, c.share);
}

// clang-format off
const ParseCase kRead[] = {
    {"P99BelowMilliseconds",  "p99<5ms",        Metric::Percentile, "p99",    0.99,  Comparison::Below,   5000,    false},
    {"P50AtMostMilliseconds", "p50<=1ms",       Metric::Percentile, "p50",    0.50,  Comparison::AtMost,  1000,    false},
    {"FractionalPercentile",  "p99.9<2ms",      Metric::Percentile, "p99.9",  0.999, Comparison::Below,   2000,    false},
    {"BracketedPercentile",   "p(95)<200ms",    Metric::Percentile, "p(95)",  0.95,  Comparison::Below,   200000,  false},
    {"Microseconds",          "p90<850us",      Metric::Percentile, "p90",    0.90,  Comparison::Below,   850,     false},
    {"MicroSign",             "p90<850\u00b5s", Metric::Percentile, "p90",    0.90,  Comparison::Below,   850,     false},
    {"Seconds",               "max<1.5s",       Metric::Max,        "max",    0,     Comparison::Below,   1500000, false},
    {"MaxBelow",              "max<100ms",      Metric::Max,        "max",    0,     Comparison::Below,   100000,  false},
    {"MinAbove",              "min>10us",       Metric::Min,        "min",    0,     Comparison::Above,   10,      false},
    {"Average",               "avg<2ms",        Metric::Avg,        "avg",    0,     Comparison::Below,   2000,    false},
    {"Median",                "med<=3ms",       Metric::Med,        "med",    0,     Comparison::AtMost,  3000,    false},
    {"RateAtLeast",           "rate>=2000",     Metric::Rate,       "rate",   0,     Comparison::AtLeast, 2000,    false},
    {"RateAbove",             "rate>99.5",      Metric::Rate,       "rate",   0,     Comparison::Above,   99.5,    false},
    {"FailureShare",          "failures<0.1%",  Metric::Failures,   "failures", 0,   Comparison::Below,   0.001,   true},
    {"FailureCount",          "failures<=3",    Metric::Failures,   "failures", 0,   Comparison::AtMost,  3,       false},
    {"UnexpectedNone",        "unexpected<=0",  Metric::Unexpected, "unexpected", 0, Comparison::AtMost,  0,       false},
    {"UnexpectedShare",       "unexpected<5%",  Metric::Unexpected, "unexpected", 0, Comparison::Below,   0.05,    true},
    {"BlanksAround",          "p99 < 5ms",      Metric::Percentile, "p99",    0.99,  Comparison::Below,   5000,    false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ThresholdsRead, testing::ValuesIn(kRead),
                         [](const testing::TestParamInfo<ParseCase>& p) { return p.param.name; });

// An expression that must not be read, with a telling part of the message, so the rest of the
// wording can change freely.
struct RefusalCase {
    const char* name;
    std::string expression;
    std::string why; // a part of the refusal
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ThresholdsRefused : public testing::TestWithParam<RefusalCase> { };

// The cases are told apart by where reading stops. "p99==5ms" has no comparison the parser knows,
// while "p99<<5ms" is split at the first sign and fails on its limit, "<5ms", which is no time. A
// time needs a unit, a rate must have none, and a count must be whole or a share of at most 100%.
TEST_P(ThresholdsRefused, SayingWhy)
{
    const RefusalCase& c = GetParam();
    const auto parsed = ParseThreshold(c.expression);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.expression;
    const std::string& refusal = std::get<std::string>(parsed);
    // Searching backwards from position 0 can only match at the start, so this checks a prefix: a
    // refusal opens with the expression it is about. For the empty expression that leaves just the
    // colon and blank.
    EXPECT_EQ(refusal.rfind(c.expression + ": ", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(c.why), std::string::npos) << refusal;
}

// clang-format off
const RefusalCase kRefused[] = {
    {"NoComparison",           "p99",            "no comparison"},
    {"Equality",               "p99==5ms",       "no comparison"},
    {"Empty",                  "",               "no comparison"},
    {"UnknownMetric",          "p99x<5ms",       "unknown metric \"p99x\""},
    {"NoMetric",               "<5ms",           "unknown metric \"\""},
    {"MetricInCapitals",       "P99<5ms",        "unknown metric"},
    {"PercentileOfHundred",    "p100<5ms",       "above 0 and below 100"},
    {"PercentileOfNought",     "p0<5ms",         "above 0 and below 100"},
    {"LatencyWithoutAUnit",    "p99<5",          "a time with a unit"},
    {"LatencyWithAPercent",    "p99<5%",         "a time with a unit"},
    {"LatencyUnitUnknown",     "p99<5ns",        "a time with a unit"},
    {"LatencyNegative",        "max<-5ms",       "a time with a unit"},
    {"LatencyMissing",         "max<",           "a time with a unit"},
    {"RateWithAUnit",          "rate>=2000/s",   "replies per second"},
    {"RateNegative",           "rate>-1",        "replies per second"},
    {"CountNotANumber",        "failures<few",   "a limit on failures is a count or a share"},
    {"CountWithAnExponent",    "failures<1e3",   "a count or a share"},
    {"CountFractional",        "unexpected<1.5", "a limit on unexpected is a count or a share"},
    {"ShareAboveAll",          "failures<101%",  "a count or a share"},
    {"TwoComparisons",         "p99<<5ms",       "a time with a unit"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ThresholdsRefused, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusalCase>& p) { return p.param.name; });

// 100 exchanges, 98 replied (one of them unexpected), 2 failed, at 49 per
// second; latencies 100 us for 97 replies (a value the histogram holds
// exactly) and 20 ms for one.
LoadReport measured()
{
    // Starts from an empty report and sets only what the metrics read. The exchanges are written
    // out, so they have to be kept equal to the 98 and 2 above them.
    LoadReport r;
    r.outcomes[static_cast<std::size_t>(Outcome::Reply)] = 98;
    r.outcomes[static_cast<std::size_t>(Outcome::ExchangeFailed)] = 2;
    r.exchanges = 100;
    r.rate = 49;
    // Marks the run as one whose replies were checked, which gives the unexpected count its
    // meaning.
    r.expectations = true;
    r.unexpected = 1;
    // With the slow sample added below there are 98, one for each reply. The 99th percentile of 98
    // falls on the last of them, so it is 20000, while the median stays at 100 and the average is
    // 29700 / 98, about 303.
    for (int i = 0; i < 97; ++i) {
        r.latency.record(100);
    }
    r.latency.record(20000);
    return r;
}

// An expression with the verdict and the value it must be judged by. No value means that the run
// had nothing to measure.
struct JudgedCase {
    const char* name;
    std::string expression;
    bool met;
    std::optional<double> value;
    bool replies = true; // false: judged against a run where none came back
};

void PrintTo(const JudgedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ThresholdsJudged : public testing::TestWithParam<JudgedCase> { };

// Limits are tried at their very edge: a p50 of 100 us misses "<100us" and meets "<=100us".
// Failures are a share of the 100 exchanges, so 2 are 2%, but unexpected replies are a share of
// the 98 replies, so 1 is about 1.02%.
TEST_P(ThresholdsJudged, ByTheReport)
{
    const JudgedCase& c = GetParam();
    LoadReport report = measured();
    if (!c.replies) {
        // The whole report is replaced, so no latency or rate is left over from measured(). A
        // latency threshold then has no value and is missed however generous its limit, while the
        // rate is a real 0 and can meet ">=0".
        report = LoadReport();
        report.outcomes[static_cast<std::size_t>(Outcome::ConnectFailed)] = 5;
        report.exchanges = 5;
    }
    const auto verdicts = vaultcheck::cli::JudgeThresholds(report, {std::get<Threshold>(ParseThreshold(c.expression))});
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0].met, c.met);
    // Fatal, so that the value below is not read from an empty optional.
    ASSERT_EQ(verdicts[0].value.has_value(), c.value.has_value());
    if (c.value) {
        // The tolerance is 1% of the expected value: 200 either way for 20000, 1 for 100. An
        // expected 0 allows none, so it has to be exact.
        EXPECT_NEAR(*verdicts[0].value, *c.value, *c.value * 0.01) << "within the histogram's bucket";
    }
}

// clang-format off
const JudgedCase kJudged[] = {
    {"P50Met",                 "p50<1ms",        true,  100},
    {"P50MissedAtItsLimit",    "p50<100us",      false, 100},
    {"P50MetAtMost",           "p50<=100us",     true,  100},
    {"P90MetInMicroseconds",   "p90<150us",      true,  100},
    // 1 in 98 is more than 1 in 100: the tail is the 99th percentile.
    {"P99MissedByTheTail",     "p99<10ms",       false, 20000},
    {"MaxMissed",              "max<10ms",       false, 20000},
    {"MaxMetInSeconds",        "max<0.1s",       true,  20000},
    {"MinAbove",               "min>50us",       true,  100},
    {"MinNotAbove",            "min>100us",      false, 100},
    {"AvgMissed",              "avg<300us",      false, (97 * 100 + 20000) / 98.0},
    {"MedMet",                 "med<=100us",     true,  100},
    {"RateMet",                "rate>=49",       true,  49},
    {"RateMissed",             "rate>49",        false, 49},
    {"FailureShareMet",        "failures<=2%",   true,  0.02},
    {"FailureShareMissed",     "failures<2%",    false, 0.02},
    {"FailureCountMissed",     "failures<=1",    false, 2},
    {"UnexpectedCountMissed",  "unexpected<=0",  false, 1},
    {"UnexpectedShareMet",     "unexpected<2%",  true,  1.0 / 98},
    {"LatencyWithoutAReply",   "p99<1h",         false, std::nullopt, false},
    {"RateWithoutAReply",      "rate>=0",        true,  0,            false},
    {"FailuresWithoutAReply",  "failures<=5",    true,  5,            false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ThresholdsJudged, testing::ValuesIn(kJudged),
                         [](const testing::TestParamInfo<JudgedCase>& p) { return p.param.name; });

// The threshold only decides how a value is written; nothing is judged here, and 6200 is over its
// limit of 5 ms.
TEST(ThresholdValues, ReadInTheirMetricsTerms)
{
    // Throws on an expression the parser refuses, so a typing error in a test fails at once.
    const auto of = [](const std::string& expression) { return std::get<Threshold>(ParseThreshold(expression)); };
    using vaultcheck::cli::ThresholdValueText;
    EXPECT_EQ(ThresholdValueText(of("p99<5ms"), 6200), "6.20 ms");
    // The unit follows the value and not the limit: 850 stays in microseconds though the limit was
    // given in milliseconds.
    EXPECT_EQ(ThresholdValueText(of("max<5ms"), 850), "850 \u00b5s");
    EXPECT_EQ(ThresholdValueText(of("rate>=2000"), 2013.44), "2013.4/s");
    // Written as a percentage because the limit was one; a limit given as a count, as in the next
    // check, prints the bare number.
    EXPECT_EQ(ThresholdValueText(of("failures<0.1%"), 0.0012), "0.12%");
    EXPECT_EQ(ThresholdValueText(of("unexpected<=3"), 4), "4");
}

} // namespace
