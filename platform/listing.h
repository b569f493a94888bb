// The entries of one search, collected by a platform that has to list and
// match a directory itself, then handed out one at a time by find_next. Every
// host but MS-DOS uses it, so that all of them report the same entries in the
// same order.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Opens an empty listing and returns its handle (greater than 0), or 0 when
// no more listings can be open at once.
int listing_open();

// Adds one entry. Returns false (and adds nothing) when the listing cannot
// grow any further.
bool listing_add(int handle, const char *name, std::uint8_t attribute, std::uint16_t date,
                 std::uint16_t time, std::int64_t size);

// Puts the entries in their reporting order: "." and ".." first, then
// ascending byte order of the names, as strcmp orders them.
void listing_sort(int handle);

// Copies the next entry into `record` (its handle included) and returns
// true, or returns false at the end and closes the listing.
bool listing_next(int handle, search_record *record);

// Releases the listing; harmless for 0 or a closed handle.
void listing_close(int handle);
