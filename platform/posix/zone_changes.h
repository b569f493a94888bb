// Where the local time zone may change its offset from UTC, read from the
// zone's own definition (TZ's rule string, the compiled zone file the C
// library reads), for the days the DOS range touches.
#pragma once

#include "platform/posix/zone_marks.h"

// Reads the definition of the zone that TZ (and TZDIR) name now.
void read_zone_changes(zone_changes *zone);
