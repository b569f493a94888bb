#include "platform/posix/civil_time.h"

// Both conversions after Howard Hinnant's days_from_civil and
// civil_from_days: years counted from March, so that February's leap day
// falls at the end of each.

long long floor_div(long long a, long long b) { return a / b - (a % b < 0 ? 1 : 0); }

long long days_from_civil(long long year, int month, int day)
{
    long long y = month <= 2 ? year - 1 : year;
    long long era = floor_div(y, 400);
    long long yoe = y - era * 400;
    long long doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

namespace {

// The days of 400 Gregorian years, after which the calendar repeats.
constexpr long long cycle_seconds = 146097LL * 86400;

// A moment in the first 400 years from 1970, in unsigned 32-bit arithmetic
// but for the first division, each division by a constant taken as a
// multiplication: the file times of a report are such moments, a million
// of them.
civil_time civil_from_first_cycle(unsigned long long seconds)
{
    auto days = static_cast<unsigned>(seconds / 86400);
    auto in_day = static_cast<unsigned>(seconds % 86400);
    unsigned z = days + 719468;
    unsigned era = z / 146097;
    unsigned doe = z - era * 146097;
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    long long year = static_cast<long long>(yoe) + era * 400LL + (month <= 2 ? 1 : 0);
    return {year, month, day, static_cast<int>(in_day / 3600), static_cast<int>(in_day / 60 % 60),
            static_cast<int>(in_day % 60)};
}

}  // namespace

civil_time civil_from_seconds(long long seconds)
{
    if (seconds >= 0 && seconds < cycle_seconds)
        return civil_from_first_cycle(static_cast<unsigned long long>(seconds));
    // Any other moment is the same date of the first cycle, whole cycles
    // away (found without multiplying, which could overflow at the ends).
    long long cycles = floor_div(seconds, cycle_seconds);
    long long rest = seconds % cycle_seconds;
    if (rest < 0)
        rest += cycle_seconds;
    civil_time c = civil_from_first_cycle(static_cast<unsigned long long>(rest));
    c.year += cycles * 400;
    return c;
}

bool is_leap_year(long long year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
