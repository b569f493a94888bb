#include "platform/posix/local_time.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include <time.h>

#include "platform/dos_time.h"

namespace {

// localtime_r need not read the zone itself; tzset does, and once is enough.
bool read_zone()
{
    tzset();
    return true;
}

void ensure_zone_read()
{
    static const bool zone_read = read_zone();
    (void)zone_read;
}

// glibc's localtime_r takes a process-wide lock, which the threads that
// read ahead would fight over. So the UTC offset is learnt once per UTC day
// and the date is computed from it; a day on which the offset changes, or on
// which localtime_r disagrees with the computation at all (a zone with leap
// seconds), is marked and each of its moments goes to localtime_r. Two
// changes within one UTC day that cancel out would be missed: no zone has
// them.
constexpr long long first_day = 3650 - 2;   // 1979-12-30, days since 1970
constexpr long long last_day = 50404 + 2;  // 2108-01-02
constexpr std::int32_t mixed = 1;
constexpr std::int32_t seen_once = 2;
constexpr std::int32_t offset_bias = 1 << 20;

// Each slot holds the generation of the zone it was learnt in (high half)
// and the offset plus offset_bias, mixed, or seen_once (low half); a slot of
// another generation is not known yet. A day is learnt the second time it is
// met: learning costs two calls of localtime_r, a tree with few files a day
// would pay more for it than it saves. A change of TZ starts a new generation, so
// what a thread learnt of the old zone cannot be taken for the new one.
std::atomic<std::uint64_t> day_offsets[last_day - first_day + 1];
std::atomic<std::uint32_t> generation{1};

struct civil {
    long long year;
    int month, day, hour, minute, second;
};

long long floor_div(long long a, long long b) { return a / b - (a % b < 0 ? 1 : 0); }

// After Howard Hinnant's days-to-civil algorithm.
civil civil_from_seconds(long long seconds)
{
    long long days = floor_div(seconds, 86400);
    int in_day = static_cast<int>(seconds - days * 86400);
    long long z = days + 719468;
    long long era = floor_div(z, 146097);
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day, in_day / 3600, in_day / 60 % 60,
            in_day % 60};
}

bool agrees(std::time_t moment, long offset, const std::tm &local)
{
    civil c = civil_from_seconds(static_cast<long long>(moment) + offset);
    return c.year == local.tm_year + 1900LL && c.month == local.tm_mon + 1 &&
           c.day == local.tm_mday && c.hour == local.tm_hour && c.minute == local.tm_min &&
           c.second == local.tm_sec;
}

std::int32_t learn_day(long long day)
{
    std::time_t start = static_cast<std::time_t>(day * 86400);
    std::time_t moments[2] = {start, start + 86399};
    long offset = 0;
    for (int i = 0; i < 2; ++i) {
        std::tm local;
        if (!host_local_time(moments[i], &local))
            return mixed;
        if (i == 0)
            offset = local.tm_gmtoff;
        if (local.tm_gmtoff != offset || !agrees(moments[i], offset, local))
            return mixed;
    }
    return static_cast<std::int32_t>(offset) + offset_bias;
}

std::string table_zone;
bool table_zone_set = false;
bool table_zone_known = false;

void pack_slowly(std::time_t moment, std::uint16_t *date, std::uint16_t *time)
{
    std::tm local;
    if (host_local_time(moment, &local))
        pack_dos_time(local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, date, time);
    else if (moment < 0)
        pack_dos_time(0, 1, 1, 0, 0, 0, date, time);
    else
        pack_dos_time(1LL << 62, 1, 1, 0, 0, 0, date, time);
}

}  // namespace

bool host_local_time(std::time_t moment, std::tm *out)
{
    ensure_zone_read();
    return localtime_r(&moment, out) != nullptr;
}

void host_dos_time(std::time_t moment, std::uint16_t *date, std::uint16_t *time)
{
    long long day = floor_div(static_cast<long long>(moment), 86400);
    // No zone is more than a day away from UTC, so these are outside the
    // DOS range everywhere.
    if (day < first_day) {
        pack_dos_time(0, 1, 1, 0, 0, 0, date, time);
        return;
    }
    if (day > last_day) {
        pack_dos_time(1LL << 62, 1, 1, 0, 0, 0, date, time);
        return;
    }
    std::atomic<std::uint64_t> &slot = day_offsets[day - first_day];
    std::uint32_t now = generation.load(std::memory_order_acquire);
    std::uint64_t held = slot.load(std::memory_order_relaxed);
    if (static_cast<std::uint32_t>(held >> 32) != now) {
        slot.store(std::uint64_t{now} << 32 | static_cast<std::uint32_t>(seen_once),
                   std::memory_order_relaxed);
        pack_slowly(moment, date, time);
        return;
    }
    std::int32_t known = static_cast<std::int32_t>(held & 0xffffffffu);
    if (known == seen_once) {
        known = learn_day(day);
        slot.store(std::uint64_t{now} << 32 | static_cast<std::uint32_t>(known),
                   std::memory_order_relaxed);
    }
    if (known == mixed) {
        pack_slowly(moment, date, time);
        return;
    }
    civil c = civil_from_seconds(static_cast<long long>(moment) + (known - offset_bias));
    pack_dos_time(c.year, c.month, c.day, c.hour, c.minute, c.second, date, time);
}

void host_zone_check()
{
    const char *zone = std::getenv("TZ");
    bool set = zone != nullptr;
    if (table_zone_known && table_zone_set == set && (!set || table_zone == zone))
        return;
    if (table_zone_known)
        generation.fetch_add(1, std::memory_order_acq_rel);
    table_zone_known = true;
    table_zone_set = set;
    table_zone = set ? zone : "";
}
