// A compiled zone file (TZif, RFC 8536), as zic writes them.
#pragma once

#include "platform/posix/zone_marks.h"

enum class tz_file_kind {
    absent,      // no zone file there: the C library reads TZ as a rule string
    read,        // its changes are marked
    unreadable,  // a zone file, or something that may be one, not read here
    failed,      // one there whose reading failed (an I/O error): nor may the C library read it
};

// Marks in `zone` each moment at which the zone file at `path` says the
// offset may change: its transitions, its leap seconds (and the second
// after each, which is shown as :60), and the changes of the rule string at
// its end from the year of its last transition on. Notes its offsets.
tz_file_kind mark_tz_file_changes(const char *path, zone_changes *zone);
