// The marks a zone's definition leaves: the days on which its offset from
// UTC may change, and the offsets seen. What every reader of a definition
// (tz_file, tz_string) writes, and zone_changes gathers.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

// The UTC days, counted from 1970-01-01, that the DOS range (1980-01-01 to
// 2107-12-31, local) may fall on in a zone at most zone_offset_limit away
// from UTC.
constexpr long long zone_first_day = 3652 - 2;   // 1979-12-30
constexpr long long zone_last_day = 50402 + 2;   // 2108-01-02
constexpr long long zone_offset_limit = 2 * 86400;
constexpr long long zone_day_count = zone_last_day - zone_first_day + 1;

struct zone_changes {
    // False when the zone could not be read as the C library reads it, or
    // it strays further than zone_offset_limit from UTC: then nothing here
    // may be trusted.
    bool known;
    // Set for each day inside which the offset may change: a change at a
    // moment M sets the day that holds both M - 1 and M, none when M opens
    // a day.
    std::bitset<zone_day_count> changes;
    // The days, counted from zone_first_day, at whose start the offset of
    // the day before may no longer hold: each day set in `changes`, the day
    // after it, and each day that a change opens. In increasing order, each
    // once, when read_zone_changes has read them all.
    std::vector<std::int32_t> offset_breaks;
    // A zone file there could not be read (an I/O error, say).
    bool file_failed;
    // TZ names neither a zone file that could be opened nor a rule: the C
    // library keeps UTC.
    bool names_nothing;
    // The largest distance from UTC seen in the definition, in seconds,
    // leap seconds counted apart.
    long long widest_offset;
    long long widest_leap_correction;
};

// A change of offset at `moment` (seconds since 1970, UTC), and an offset
// the zone takes.
void mark_change(zone_changes *zone, long long moment);
void note_offset(zone_changes *zone, long long offset);
