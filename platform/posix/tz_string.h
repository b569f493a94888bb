// A zone written out as POSIX has TZ say it, "CET-1CEST,M3.5.0,M10.5.0/3":
// standard time, summer time, and the rules of the change each year. TZ
// may hold one, and so does the end of a compiled zone file, for the years
// after its last listed change.
#pragma once

#include "platform/posix/zone_marks.h"

enum class tz_string_kind {
    not_a_zone,  // no standard time at its head: the C library keeps UTC
    fixed,       // standard time alone
    rules,       // both times and the rules between them
    no_rules,    // summer time with no rule: the C library picks the rule
    malformed,   // more than standard time, not read here as the C library reads it
};

// Marks in `zone` each moment, from `first_year` on, at which the zone
// `text` describes may change its offset, and notes its offsets. For
// no_rules the marks are those of the rule most C libraries choose
// (M3.2.0,M11.1.0); glibc takes the rule from a zone file instead, so they
// prove nothing there.
tz_string_kind mark_tz_string_changes(const char *text, long long first_year, zone_changes *zone);
