#include "platform/windows/file_time.h"

#include <atomic>

#include "platform/dos_time.h"

namespace {

// A moment of any other UTC year lies outside the DOS range in every zone,
// and is clamped whatever its local time.
constexpr WORD first_local_year = 1979;
constexpr WORD last_local_year = 2108;

struct year_rules {
    std::atomic<bool> looked_up;  // set last, once the rest is
    bool known;
    TIME_ZONE_INFORMATION zone;
};

// Read from the registry once per year and run, not once per file, by
// whichever thread needs the year first; the others then only read it.
year_rules rules_of_year[last_local_year - first_local_year + 1];
SRWLOCK looking_up = SRWLOCK_INIT;

struct zone_source {
    bool read;
    bool dynamic;
    DYNAMIC_TIME_ZONE_INFORMATION zone;
    bool has_range;
    DWORD first_year;
    DWORD last_year;
};

zone_source host_zone;

zone_source &read_host_zone()
{
    if (!host_zone.read) {
        host_zone.read = true;
        host_zone.dynamic = GetDynamicTimeZoneInformation(&host_zone.zone) != TIME_ZONE_ID_INVALID;
        host_zone.has_range =
            host_zone.dynamic &&
            GetDynamicTimeZoneInformationEffectiveYears(&host_zone.zone, &host_zone.first_year,
                                                        &host_zone.last_year) == ERROR_SUCCESS &&
            host_zone.first_year <= host_zone.last_year;
    }
    return host_zone;
}

// The zone's rules for `year`. A year before the first one the host records
// keeps that first year's rules, as Windows has it (wine would take today's
// instead), and one after the last, the last year's.
const TIME_ZONE_INFORMATION *zone_of_year(WORD year)
{
    year_rules &rules = rules_of_year[year - first_local_year];
    if (rules.looked_up.load(std::memory_order_acquire))
        return rules.known ? &rules.zone : nullptr;
    AcquireSRWLockExclusive(&looking_up);
    if (!rules.looked_up.load(std::memory_order_relaxed)) {
        zone_source &source = read_host_zone();
        WORD asked = year;
        if (source.has_range && asked < source.first_year)
            asked = static_cast<WORD>(source.first_year);
        if (source.has_range && asked > source.last_year)
            asked = static_cast<WORD>(source.last_year);
        rules.known = source.dynamic &&
                      GetTimeZoneInformationForYear(asked, &source.zone, &rules.zone);
        // The user may have turned daylight saving off for the clock; the
        // files' times follow the clock.
        if (rules.known && source.zone.DynamicDaylightTimeDisabled)
            rules.zone.DaylightDate.wMonth = 0;
        rules.looked_up.store(true, std::memory_order_release);
    }
    ReleaseSRWLockExclusive(&looking_up);
    return rules.known ? &rules.zone : nullptr;
}

// Where the host has no rules for the year, its current ones.
bool local_time(const SYSTEMTIME &utc, SYSTEMTIME *local)
{
    const TIME_ZONE_INFORMATION *zone = zone_of_year(utc.wYear);
    if (zone != nullptr && SystemTimeToTzSpecificLocalTime(zone, &utc, local))
        return true;
    return SystemTimeToTzSpecificLocalTime(nullptr, &utc, local) != 0;
}

}  // namespace

void pack_file_time(const FILETIME &written, std::uint16_t *date, std::uint16_t *time)
{
    SYSTEMTIME utc;
    // FileTimeToSystemTime fails only beyond the year 30827, long past what
    // DOS can hold.
    if (!FileTimeToSystemTime(&written, &utc)) {
        pack_dos_time(1LL << 62, 1, 1, 0, 0, 0, date, time);
        return;
    }
    SYSTEMTIME local = utc;
    if (utc.wYear >= first_local_year && utc.wYear <= last_local_year && !local_time(utc, &local))
        local = utc;
    pack_dos_time(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                  local.wSecond, date, time);
}
