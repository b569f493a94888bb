// MS-DOS packed dates and times, for the platforms that start from a host
// time.
#pragma once

#include <cstdint>

// Packs a local date and time (year in full, month 1-12, day 1-31, hour,
// minute, second) as DOS stores them in a directory entry: seconds halved,
// an odd second rounding down. A moment before 1980-01-01 00:00:00 becomes
// that moment; one after 2107-12-31 23:59:58, the last DOS can hold, becomes
// that one.
void pack_dos_time(long long year, int month, int day, int hour, int minute, int second,
                   std::uint16_t *date, std::uint16_t *time);
