// Find First / Find Next on Win32: the whole directory is read, matched and
// sorted when the search starts, then handed out an entry at a time from a
// listing. The host's own matching would also match 8.3 short names, and
// its order depends on the file system, so neither is used. Names are read
// in UTF-16 and handed out in the code page, as the command line has them.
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

constexpr std::uint8_t attr_selected_by_mask =
    attr_hidden | attr_system | attr_volume | attr_directory;

// Adds to `handle` the entries from `data` on that `pattern` and `mask`
// select; false when the directory cannot be read to its end or the listing
// is full.
bool list_directory(HANDLE search, WIN32_FIND_DATAW *data, const char *pattern,
                    std::uint8_t mask, int handle)
{
    do {
        char name[entry_name_size];
        // A name in a code page of several bytes a character may not fit.
        if (!to_ansi(data->cFileName, name, sizeof name))
            continue;
        if (!name_matches(pattern, name))
            continue;
        std::uint8_t attribute = entry_attribute(*data);
        if ((attribute & attr_selected_by_mask & ~mask) != 0)
            continue;
        std::uint16_t date;
        std::uint16_t time;
        pack_file_time(data->ftLastWriteTime, &date, &time);
        if (!listing_add(handle, name, attribute, date, time, entry_size(*data)))
            return false;
    } while (FindNextFileW(search, data));
    return GetLastError() == ERROR_NO_MORE_FILES;
}

}  // namespace

bool find_first(const char *pattern, std::uint8_t mask, search_record *record)
{
    record->handle = 0;
    wchar_t query[MAX_PATH];
    const char *last = nullptr;
    if (!search_directory(pattern, query, MAX_PATH, &last))
        return false;
    std::size_t used = std::wcslen(query);
    if (used + 1 >= MAX_PATH)
        return false;
    query[used] = L'*';
    query[used + 1] = L'\0';
    // Without the short names, which are never used, and in larger batches.
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileExW(query, FindExInfoBasic, &data, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    int handle = listing_open();
    bool listed = handle != 0 && list_directory(search, &data, last, mask, handle);
    FindClose(search);
    if (!listed) {
        listing_close(handle);
        return false;
    }
    listing_sort(handle);
    return listing_next(handle, record);
}

bool find_next(search_record *record)
{
    if (listing_next(record->handle, record))
        return true;
    record->handle = 0;
    return false;
}

void find_close(search_record *record)
{
    listing_close(record->handle);
    record->handle = 0;
}
