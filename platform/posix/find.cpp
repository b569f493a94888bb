// Find First / Find Next on a POSIX host: the whole directory is read,
// matched and sorted when the search starts (or taken ready from the
// read-ahead), then handed out an entry at a time from a listing.
#include <cstdio>
#include <cstring>

#include "platform/listing.h"
#include "platform/platform.h"
#include "platform/posix/local_time.h"
#include "platform/read_ahead/read_ahead.h"

bool find_first(const char *pattern, std::uint8_t mask, search_record *record)
{
    record->handle = 0;
    host_zone_check();
    int handle = open_search(pattern, mask, &record->error);
    if (handle == 0)
        return false;
    if (listing_next(handle, record))
        return true;
    close_search(handle);
    return false;
}

bool find_next(search_record *record)
{
    record->error = 0;
    if (listing_next(record->handle, record))
        return true;
    close_search(record->handle);
    record->handle = 0;
    return false;
}

void search_error_text(int error, char *out, std::size_t size)
{
    std::snprintf(out, size, "%s", std::strerror(error));
}

void find_close(search_record *record)
{
    listing_close(record->handle);
    close_search(record->handle);
    record->handle = 0;
}

void end_searches() { stop_reading_ahead(); }
