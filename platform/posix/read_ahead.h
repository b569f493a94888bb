// The listings that searches take, prepared ahead of the walk by worker
// threads where there are any: when a directory is listed, each of its
// subdirectories is queued, and a later search of one of them by the path
// the walk gives it ("DIR\NAME\*.*") takes the listing prepared for it, or
// lists it itself if no worker has got there yet. A big directory's status
// calls are shared out among the workers. What a search returns, and in
// what order, is the same as without the read-ahead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/listing.h"

struct directory;

// Lists the directory that the DOS pattern `pattern` searches, keeping the
// entries its last component matches and `mask` admits, in their reporting
// order. Returns the directory, whose `entries` the search takes and which
// goes back with search_ended; nullptr when the search fails.
directory *search_directory(const char *pattern, std::uint8_t mask);
listing_buffer &entries_of(directory *searched);

// The search of `searched` is over: what was read ahead below it and not
// taken is dropped.
void search_ended(directory *searched);

// At most `workers` worker threads, started only as work comes (0 or 1: no
// read-ahead), and `segment` entries of a big directory per share of its
// status calls. Otherwise set once from MORVELIS_THREADS, or the CPUs the
// program may use when that is not a number. Call it while no search is
// open.
void read_ahead_configure(unsigned workers, std::size_t segment);
