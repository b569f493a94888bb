// The read-ahead's directory calls on Win32 (platform/read_ahead/host.h):
// a directory is opened by resolving its DOS path to a host path kept in a
// slot (open_directories.h), and listed by FindFirstFileExW on that path,
// names, attributes, times and sizes at once. The host's own matching
// would also match 8.3 short names, and its order depends on the file
// system, so neither is used: every name is matched here, and the listing
// sorted by its user. Names are read in UTF-16 and given in the code page,
// as the command line has them.
#include <cerrno>
#include <cwchar>

#include <windows.h>

#include "platform/name_match.h"
#include "platform/platform.h"
#include "platform/read_ahead/host.h"
#include "platform/windows/ansi.h"
#include "platform/windows/file_time.h"
#include "platform/windows/find_data.h"
#include "platform/windows/resolve.h"

namespace {

// The slot for the host path `path` of `used` characters, which the
// listing's "*" must still fit beside; -1 with errno set to the search
// record's error where it cannot be had.
int open_path(const wchar_t *path, std::size_t used)
{
    if (used + 1 >= MAX_PATH) {
        errno = search_too_long;
        return -1;
    }
    int slot = open_directory_slot(path);
    if (slot < 0)
        errno = host_no_descriptors_code;
    return slot;
}

// What a failed FindFirstFileExW of "DIR\*" means for the report: a
// search_ code where the directory is not there, is no directory, may not
// be read or cannot be named; otherwise the host's error code. (No file at
// all only a drive's root may have: that is an empty listing.)
int first_error(DWORD error)
{
    switch (error) {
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

// Adds the entry in `data` to `out` if `pattern` matches it; false when
// `out` cannot grow.
bool add_found(const WIN32_FIND_DATAW &data, const char *pattern, listing_buffer &out)
{
    char name[entry_name_size];
    // A name in a code page of several bytes a character may not fit: it
    // is left out, and the listing says so at its end.
    if (!to_ansi(data.cFileName, name, sizeof name)) {
        out.lose(search_too_long);
        return true;
    }
    if (!name_matches(pattern, name))
        return true;
    std::uint16_t date;
    std::uint16_t time;
    pack_file_time(data.ftLastWriteTime, &date, &time);
    return out.add(name, entry_attribute(data), date, time, entry_size(data));
}

void end_search(directory_handle &directory)
{
    if (directory.search != INVALID_HANDLE_VALUE)
        FindClose(directory.search);
    directory.search = INVALID_HANDLE_VALUE;
}

}  // namespace

int open_search_directory(const char *path, const char **last)
{
    wchar_t query[MAX_PATH];
    int error = search_directory(path, query, MAX_PATH, last);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return open_path(query, std::wcslen(query));
}

int open_search_directory_below(int directory, const char *rest, const char **last)
{
    wchar_t query[MAX_PATH];
    std::size_t used = std::wcslen(open_directory_path(directory));
    std::wmemcpy(query, open_directory_path(directory), used + 1);
    SetLastError(ERROR_SUCCESS);
    int error = append_directories(rest, query, MAX_PATH, &used, last);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return open_path(query, used);
}

// Never called: the names come with their status.
int reopen_directory(int) { return -1; }

void close_descriptor(int descriptor) { close_directory_slot(descriptor); }

void close_directory(directory_handle &directory)
{
    end_search(directory);
    close_directory_slot(directory.fd);
    directory.fd = -1;
}

// Its children's paths are made from the search's own directory as
// cheaply: no slot is kept for them.
bool directory_lends_descriptor(const directory_handle &) { return false; }

// The host gives "." and ".." where the directory has them.
bool is_host_root(int) { return false; }

names_read read_some_names(directory_handle &directory, const char *pattern, bool, listing_buffer &out,
                           entries_block &block, bool *, int *error)
{
    WIN32_FIND_DATAW &data = block.data;
    // A read ends once it has added a block's worth to the listing, as a
    // read of a block of names does on POSIX: between two reads the
    // read-ahead counts what the listing holds against its bound, and
    // sees whether it is still wanted.
    for (std::size_t added = 0; added < sizeof block;) {
        if (directory.search == INVALID_HANDLE_VALUE) {
            wchar_t query[MAX_PATH];
            std::size_t used = std::wcslen(open_directory_path(directory.fd));
            std::wmemcpy(query, open_directory_path(directory.fd), used);
            query[used] = L'*';
            query[used + 1] = L'\0';
            // Without the short names, which are never used, and in
            // larger batches.
            directory.search = FindFirstFileExW(query, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                                FIND_FIRST_EX_LARGE_FETCH);
            if (directory.search == INVALID_HANDLE_VALUE) {
                DWORD last = GetLastError();
                if (last == ERROR_FILE_NOT_FOUND || last == ERROR_NO_MORE_FILES)
                    return names_read::end;
                *error = first_error(last);
                return names_read::failed;
            }
        } else if (!FindNextFileW(directory.search, &data)) {
            DWORD last = GetLastError();
            end_search(directory);
            if (last == ERROR_NO_MORE_FILES)
                return names_read::end;
            // Entries were given, so the directory is there: whatever
            // stops the listing now leaves some out.
            *error = last == ERROR_SUCCESS ? ERROR_READ_FAULT : static_cast<int>(last);
            return names_read::failed;
        }
        std::size_t before = out.size();
        if (!add_found(data, pattern, out)) {
            end_search(directory);
            *error = ERROR_NOT_ENOUGH_MEMORY;
            return names_read::failed;
        }
        if (out.size() > before)
            added += sizeof(listing_buffer::entry) + out.at(before).name_length + 1;
    }
    return names_read::more;
}

bool read_names(directory_handle &directory, const char *pattern, listing_buffer &out, entries_block &block,
                int *error)
{
    bool kinds_known = true;
    for (;;) {
        names_read step = read_some_names(directory, pattern, false, out, block, &kinds_known, error);
        if (step != names_read::more)
            return step == names_read::end;
    }
}

// Never called: the names come with their status.
void read_status(int, listing_buffer &, std::size_t, std::size_t, const std::atomic<bool> *) {}

// The codes the calls above give are a search record's already.
int search_error(int host_error) { return host_error; }

bool host_out_of_descriptors(int error)
{
    return error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NO_SYSTEM_RESOURCES;
}

bool host_out_of_memory(int error) { return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY; }

// The table's slots, which the walk and the read-ahead share as POSIX
// descriptors are shared.
bool host_descriptor_limit(std::uint64_t *limit)
{
    *limit = open_directories_limit;
    return true;
}
