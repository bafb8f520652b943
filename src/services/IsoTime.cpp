/*
 * Splits a wall-clock time into a UTC date and the seconds of that day, then prints both or the
 * date alone.
 */
#include "services/IsoTime.h"

#include <chrono>

#include "platform/core/Format.h"

namespace {
struct Civil {
    int Year;
    unsigned Month, Day;
    long long SecondsOfDay;
};

Civil ToCivil(platform::WallClock::TimePoint t) {
    using namespace std::chrono;
    // floor rounds towards the past, so the seconds of the day stay within 0 to 86399 even before
    // 1970: -1 s gives 1969-12-31 and 86399, or 23:59:59.
    const auto secs = floor<seconds>(t);
    const auto day = floor<days>(secs);
    const year_month_day ymd{day};
    return Civil{static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                 static_cast<unsigned>(ymd.day()), (secs - day).count()};
}
}  // namespace

std::string IsoTime(platform::WallClock::TimePoint t) {
    const Civil c = ToCivil(t);
    return platform::Format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", c.Year, c.Month, c.Day,
                            c.SecondsOfDay / 3600, c.SecondsOfDay / 60 % 60, c.SecondsOfDay % 60);
}

std::string IsoDate(platform::WallClock::TimePoint t) {
    const Civil c = ToCivil(t);
    return platform::Format("{:04}-{:02}-{:02}", c.Year, c.Month, c.Day);
}
