// Reading one host directory into a listing_buffer, in two steps that the
// read-ahead can run on different threads: the names, then the status of
// any range of them.
#pragma once

#include <cstddef>

#include "platform/listing.h"

// Adds, each with add_name, the names of the directory open as `directory`
// that `pattern` matches ("." and ".." are left out at the host root).
// False when the directory cannot be read to its end or the buffer cannot
// grow. The descriptor's read position is used up; it stays usable for
// lookups relative to it.
bool read_names(int directory, const char *pattern, listing_buffer &out);

// Fills in entries `first` to `last` (excluded) from their status relative
// to `directory`, links not followed; an entry gone since its name was read
// stays unset.
void read_status(int directory, listing_buffer &entries, std::size_t first, std::size_t last);

// True when `pattern` matches every name, so matching may be skipped.
bool matches_every_name(const char *pattern);
