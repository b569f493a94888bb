// Find First / Find Next on Win32: the whole directory is read, matched and
// sorted when the search starts (or taken ready from the read-ahead), then
// handed out an entry at a time from a listing; directory_read.cpp lists it.
#include <cstdio>

#include <windows.h>

#include "platform/listing.h"
#include "platform/platform.h"
#include "platform/read_ahead/read_ahead.h"

bool find_first(const char *pattern, std::uint8_t mask, search_record *record)
{
    record->handle = 0;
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
    char text[256];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
    // The system's text ends in a full stop and a line break.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                          text[length - 1] == '.'))
        --length;
    if (length == 0)
        std::snprintf(out, size, "Windows error %d", error);
    else
        std::snprintf(out, size, "%.*s", static_cast<int>(length), text);
}

void find_close(search_record *record)
{
    listing_close(record->handle);
    close_search(record->handle);
    record->handle = 0;
}

void end_searches() { stop_reading_ahead(); }
