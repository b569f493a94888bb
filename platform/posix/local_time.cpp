#include "platform/posix/local_time.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

#include "platform/dos_time.h"
#include "platform/platform.h"
#include "platform/posix/civil_time.h"
#include "platform/posix/zone_changes.h"

namespace {

const char zone_unread[] = "morvelis: the local time zone could not be read: times are in UTC\n";

// The C library opens the zone's file as it finds it: in a FIFO's open it
// would wait for good, from a terminal it would read a line. Such a zone
// is refused before the C library opens anything, as one that cannot be
// read: TZ becomes ":", which the C library reads as UTC without opening
// a file. The check is by name, as the C library's open is, and the
// window between the two is left: its interface takes no descriptor.
void refuse_special_zone()
{
    if (!zone_file_special())
        return;
    setenv("TZ", ":", 1);
    write_standard_error(zone_unread, sizeof zone_unread - 1);
}

// localtime_r need not read the zone itself; tzset does, and once is enough
// until TZ changes.
bool read_zone()
{
    refuse_special_zone();
    tzset();
    return true;
}

void ensure_zone_read()
{
    static const bool zone_read = read_zone();
    (void)zone_read;
}

// glibc's localtime_r takes a process-wide lock, which the threads that
// read ahead would fight over, and costs hundreds of instructions a call.
// So the offset of a whole span of UTC days is learnt once from localtime_r
// and the dates of its moments are computed from it, where the zone's own
// definition proves that the span keeps one offset throughout.
//
// Why that is exact: localtime_r's answer can change only where the zone's
// definition lets it (a transition of its zone file, a leap second and the
// second after it, a change of the rule string that ends the file or that TZ
// holds), and read_zone_changes marks every UTC day into which one of these
// falls, reading the definition where the C library reads it, and whatever
// else it might read, and notes the days that a change opens. Between two
// such days, localtime_r therefore maps every moment by one offset, the one
// it gives at the span's start (local time minus UTC, leap seconds
// included, so no tm_gmtoff is needed). The span's end is asked too, so that
// a definition read otherwise than the C library reads it would have to
// hide a change and its way back to pass. A marked day goes to localtime_r
// for each moment, and so does every moment when the zone could not be read
// so or strays more than two days from UTC.
constexpr long long first_day = zone_first_day;
constexpr long long last_day = zone_last_day;
constexpr std::int32_t mixed = 1;
constexpr std::int32_t offset_bias = 1 << 20;

// Span k runs from the k-th offset break (the first day for k = 0) to the
// day before the next one (or the last day); there are at most
// zone_day_count + 1 breaks. Each slot holds the generation of the zone it
// was learnt in (high half) and the offset plus offset_bias, or mixed (low
// half); a slot of another generation is not known yet. Each reading of the
// zone starts a new generation, so what a thread learnt of the old zone
// cannot be taken for the new one.
std::atomic<std::uint64_t> span_offsets[zone_day_count + 2];
// Read at every conversion by every thread: on a cache line of its own, so
// that no variable written beside it (the report's, say) takes the line
// away from them at each write.
struct alignas(64) zone_generation {
    std::atomic<std::uint32_t> value{1};
};
zone_generation generation;
// Written by host_zone_check before it starts a generation, read after.
zone_changes zone;

// How far local time, as localtime_r breaks `moment` down, is ahead of it.
bool local_offset(long long moment, long long *offset)
{
    std::tm local;
    if (!host_local_time(static_cast<std::time_t>(moment), &local))
        return false;
    long long seconds =
        days_from_civil(local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday) * 86400 +
        local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    *offset = seconds - moment;
    return *offset >= -zone_offset_limit && *offset <= zone_offset_limit;
}

std::int32_t learn_span(std::size_t span)
{
    const std::vector<std::int32_t> &breaks = zone.offset_breaks;
    long long start = span == 0 ? first_day : first_day + breaks[span - 1];
    long long end = span == breaks.size() ? last_day : first_day + breaks[span] - 1;
    long long offset = 0, end_offset = 0;
    if (!local_offset(start * 86400, &offset) || !local_offset(end * 86400 + 86399, &end_offset) ||
        end_offset != offset)
        return mixed;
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
    std::uint32_t now = generation.value.load(std::memory_order_acquire);
    long long day = floor_div(static_cast<long long>(moment), 86400);
    // Until the zone is first read, and wherever it could not be read as
    // the C library reads it, every moment goes to localtime_r.
    if (!zone.known) {
        pack_slowly(moment, date, time);
        return;
    }
    // Outside the DOS range in any zone within two days of UTC.
    if (day < first_day || day > last_day) {
        pack_dos_time(day < first_day ? 0 : 1LL << 62, 1, 1, 0, 0, 0, date, time);
        return;
    }
    auto index = static_cast<std::int32_t>(day - first_day);
    if (zone.changes.test(static_cast<std::size_t>(index))) {
        pack_slowly(moment, date, time);
        return;
    }
    const std::vector<std::int32_t> &breaks = zone.offset_breaks;
    auto span = static_cast<std::size_t>(std::upper_bound(breaks.begin(), breaks.end(), index) -
                                         breaks.begin());
    std::atomic<std::uint64_t> &slot = span_offsets[span];
    std::uint64_t held = slot.load(std::memory_order_relaxed);
    std::int32_t known = static_cast<std::int32_t>(held & 0xffffffffu);
    if (static_cast<std::uint32_t>(held >> 32) != now) {
        known = learn_span(span);
        slot.store(std::uint64_t{now} << 32 | static_cast<std::uint32_t>(known),
                   std::memory_order_relaxed);
    }
    if (known == mixed) {
        pack_slowly(moment, date, time);
        return;
    }
    civil_time c = civil_from_seconds(static_cast<long long>(moment) + (known - offset_bias));
    pack_dos_time(c.year, c.month, c.day, c.hour, c.minute, c.second, date, time);
}

void host_zone_check()
{
    const char *tz = std::getenv("TZ");
    bool set = tz != nullptr;
    if (table_zone_known && table_zone_set == set && (!set || table_zone == tz))
        return;
    refuse_special_zone();
    tz = std::getenv("TZ");
    set = tz != nullptr;
    table_zone_known = true;
    table_zone_set = set;
    table_zone = set ? tz : "";
    // The C library reads the zone in tzset, and here it is read at once
    // after from the same TZ and files; ensure_zone_read first, so that its
    // own tzset cannot come later and read a zone file changed since.
    ensure_zone_read();
    tzset();
    read_zone_changes(&zone);
    generation.value.fetch_add(1, std::memory_order_acq_rel);
    // The C library shows every time in UTC, silently, where it cannot
    // read the zone: where TZ names nothing to read, or reading the zone
    // file failed, and the C library is left with neither an offset nor
    // summer time.
    if ((zone.names_nothing || zone.file_failed) && timezone == 0 && daylight == 0)
        write_standard_error(zone_unread, sizeof zone_unread - 1);
}
