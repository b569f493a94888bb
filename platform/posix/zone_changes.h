// Where the local time zone may change its offset from UTC, read from the
// zone's own definition (TZ's rule string, the compiled zone file the C
// library reads), for the days the DOS range touches.
#pragma once

#include "platform/posix/zone_marks.h"

// Reads the definition of the zone that TZ (and TZDIR) name now.
void read_zone_changes(zone_changes *zone);

// Whether a file the C library would open for the zone that TZ (and TZDIR)
// name now is there but is neither a regular file nor a directory: a FIFO,
// in whose open the C library would wait for good, or a device such as a
// terminal, which it would read as the zone.
bool zone_file_special();
