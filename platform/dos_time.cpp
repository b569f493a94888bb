/*
 * Clamps a calendar moment to the range a DOS directory entry can hold, then shifts its fields
 * into two 16-bit words.
 */
#include "platform/dos_time.h"

namespace {

struct moment {
    long long year;
    int month, day, hour, minute, second;
};

bool earlier(const moment &a, const moment &b)
{
    if (a.year != b.year)
        return a.year < b.year;
    if (a.month != b.month)
        return a.month < b.month;
    if (a.day != b.day)
        return a.day < b.day;
    if (a.hour != b.hour)
        return a.hour < b.hour;
    if (a.minute != b.minute)
        return a.minute < b.minute;
    return a.second < b.second;
}

constexpr moment first_dos_moment = {1980, 1, 1, 0, 0, 0};
constexpr moment last_dos_moment = {2107, 12, 31, 23, 59, 58};

}  // namespace

void pack_dos_time(long long year, int month, int day, int hour, int minute, int second,
                   std::uint16_t *date, std::uint16_t *time)
{
    // The clamp has to come before the packing: the year has only seven bits, 0 to 127 after 1980,
    // so 2108 would give 128 and the cast would cut it back to 1980.
    moment m = {year, month, day, hour, minute, second};
    if (earlier(m, first_dos_moment))
        m = first_dos_moment;
    else if (earlier(last_dos_moment, m))
        m = last_dos_moment;
    *date = static_cast<std::uint16_t>((m.year - 1980) << 9 | m.month << 5 | m.day);
    *time = static_cast<std::uint16_t>(m.hour << 11 | m.minute << 5 | m.second / 2);
}
