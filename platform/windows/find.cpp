// Find First / Find Next on Win32: the whole directory is read, matched and
// sorted when the search starts, then handed out an entry at a time from a
// listing. The host's own matching would also match 8.3 short names, and
// its order depends on the file system, so neither is used. Names are read
// in UTF-16 and handed out in the code page, as the command line has them.
#include <cstdio>
#include <cwchar>

#include <windows.h>

#include "platform/listing.h"
#include "platform/name_match.h"
#include "platform/platform.h"
#include "platform/windows/ansi.h"
#include "platform/windows/file_time.h"
#include "platform/windows/find_data.h"
#include "platform/windows/resolve.h"

namespace {

// What a failed FindFirstFileExW of "DIR\*" means for the report: 0 where
// the directory simply has no entries (a drive's root may have none); a
// search_ code where it is not there, is no directory, may not be read or
// cannot be named; otherwise the host's error code.
int search_error(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
        return 0;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_DRIVE:
        return search_no_directory;
    case ERROR_DIRECTORY:
        return search_not_directory;
    case ERROR_ACCESS_DENIED:
        return search_denied;
    case ERROR_FILENAME_EXCED_RANGE:
        return search_too_long;
    default:
        return static_cast<int>(error);
    }
}

// Adds to `handle` the entries from `data` on that `pattern` and `mask`
// select; false when the directory cannot be read to its end or the listing
// is full, with the reason in `*error`.
bool list_directory(HANDLE search, WIN32_FIND_DATAW *data, const char *pattern,
                    std::uint8_t mask, int handle, int *error)
{
    do {
        char name[entry_name_size];
        // A name in a code page of several bytes a character may not fit:
        // it is left out, and the listing says so at its end.
        if (!to_ansi(data->cFileName, name, sizeof name)) {
            listing_lost(handle, search_too_long);
            continue;
        }
        if (!name_matches(pattern, name))
            continue;
        std::uint8_t attribute = entry_attribute(*data);
        if ((attribute & attr_selected_by_mask & ~mask) != 0)
            continue;
        std::uint16_t date;
        std::uint16_t time;
        pack_file_time(data->ftLastWriteTime, &date, &time);
        if (!listing_add(handle, name, attribute, date, time, entry_size(*data))) {
            *error = ERROR_NOT_ENOUGH_MEMORY;
            return false;
        }
    } while (FindNextFileW(search, data));
    DWORD last = GetLastError();
    if (last == ERROR_NO_MORE_FILES)
        return true;
    // Entries were given, so the directory is there: whatever stops the
    // listing now leaves some out.
    *error = last == ERROR_SUCCESS ? ERROR_READ_FAULT : static_cast<int>(last);
    return false;
}

}  // namespace

bool find_first(const char *pattern, std::uint8_t mask, search_record *record)
{
    record->handle = 0;
    record->error = 0;
    wchar_t query[MAX_PATH];
    const char *last = nullptr;
    record->error = search_directory(pattern, query, MAX_PATH, &last);
    if (record->error != 0)
        return false;
    std::size_t used = std::wcslen(query);
    if (used + 1 >= MAX_PATH) {
        record->error = search_too_long;
        return false;
    }
    query[used] = L'*';
    query[used + 1] = L'\0';
    // Without the short names, which are never used, and in larger batches.
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileExW(query, FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        record->error = search_error(GetLastError());
        return false;
    }
    int handle = listing_open();
    int error = ERROR_TOO_MANY_OPEN_FILES;
    bool listed = handle != 0 && list_directory(search, &data, last, mask, handle, &error);
    FindClose(search);
    if (!listed) {
        listing_close(handle);
        record->error = error;
        return false;
    }
    listing_sort(handle);
    return listing_next(handle, record);
}

bool find_next(search_record *record)
{
    record->error = 0;
    if (listing_next(record->handle, record))
        return true;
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
    record->handle = 0;
}

// Every search is made on the walk's thread: nothing runs beside it.
void end_searches() {}
