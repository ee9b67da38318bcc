// Report times as RFC 3339 text in UTC, to the millisecond.
#include <chrono>
#include <gtest/gtest.h>
#include <string>

#include "report/utc_time.h"

namespace {

using namespace std::chrono;

struct MomentCase {
    const char* name;
    // Whole milliseconds, the finest step the text shows, so no case depends on how a smaller
    // fraction is treated.
    sys_time<milliseconds> moment;
    std::string text;
};

void PrintTo(const MomentCase& c, std::ostream* os)
{
    *os << c.name;
}

class UtcTime : public testing::TestWithParam<MomentCase> { };

TEST_P(UtcTime, IsWrittenAsRfc3339)
{
    const MomentCase& c = GetParam();
    // The cast brings the moment to the system clock's own tick, whose length differs between
    // standard libraries.
    EXPECT_EQ(vaultcheck::cli::Rfc3339Utc(time_point_cast<system_clock::duration>(c.moment)), c.text);
}

// The leap day's last millisecond would turn into 1 March if the fraction were rounded up to a
// second. The whole-second cases show that ".000" is written out and not dropped.
const MomentCase kMoments[] = {
    {"Epoch", sys_days{1970y / January / 1}, "1970-01-01T00:00:00.000Z"},
    {"LeapDayLastMillisecond", sys_days{2024y / February / 29} + 23h + 59min + 59s + 999ms, "2024-02-29T23:59:59.999Z"},
    {"NewYear", sys_days{2027y / January / 1}, "2027-01-01T00:00:00.000Z"},
    {"Afternoon", sys_days{2026y / December / 15} + 19h + 16min + 31s + 250ms, "2026-12-15T19:16:31.250Z"},
};

INSTANTIATE_TEST_SUITE_P(Table, UtcTime, testing::ValuesIn(kMoments),
                         [](const testing::TestParamInfo<MomentCase>& p) { return p.param.name; });

} // namespace
