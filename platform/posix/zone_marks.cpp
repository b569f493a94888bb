/*
 * Turns moments and offsets into a zone's marks; the breaks pile up unsorted, repeats included,
 * until read_zone_changes sorts them.
 */
#include "platform/posix/zone_marks.h"

#include "platform/posix/civil_time.h"

void mark_change(zone_changes *zone, long long moment)
{
    long long day = floor_div(moment, 86400);
    if (day < zone_first_day || day > zone_last_day)
        return;
    auto index = static_cast<std::int32_t>(day - zone_first_day);
    // Moment 315360000 opens day 3650 and leaves break 0 alone; 315360001 sets bit 0 and leaves
    // breaks 0 and 1.
    if (day * 86400 == moment) {
        zone->offset_breaks.push_back(index);
        return;
    }
    if (zone->changes.test(static_cast<std::size_t>(index)))
        return;
    zone->changes.set(static_cast<std::size_t>(index));
    zone->offset_breaks.push_back(index);
    // For the last day this is zone_day_count, one past the bitset's highest index.
    zone->offset_breaks.push_back(index + 1);
}

void note_offset(zone_changes *zone, long long offset)
{
    long long distance = offset < 0 ? -offset : offset;
    if (distance > zone->widest_offset)
        zone->widest_offset = distance;
}
