#include "report/utc_time.h"

#include <cstdio>

namespace vaultcheck::cli {

std::string Rfc3339Utc(std::chrono::system_clock::time_point moment)
{
    using namespace std::chrono;
    // The calendar's arithmetic, not the C library's, so no time zone or
    // locale of the machine enters.
    const auto millis = floor<milliseconds>(moment);
    const auto day = floor<days>(millis);
    const year_month_day date(day);
    const hh_mm_ss time(millis - day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

} // namespace vaultcheck::cli
