// The Win32 host's part of the read-ahead (platform/read_ahead/host.h):
// listings by FindFirstFileExW, which gives each name's status with it, so
// that no status call follows; directories named by a slot in a table of
// open directory paths (open_directories.h), Win32 having no openat;
// threads by CreateThread.
#pragma once

#include <windows.h>

#include "platform/windows/open_directories.h"
#include "platform/windows/worker_thread.h"

// The host's codes for no handles and no memory left.
constexpr int host_no_descriptors_code = ERROR_TOO_MANY_OPEN_FILES;
constexpr int host_no_memory_code = ERROR_NOT_ENOUGH_MEMORY;

// Every name comes with its attributes, time and size.
constexpr bool host_lists_status = true;

// A directory open for listing: `fd`, its slot in the table of open
// directories, and the search under way through it, from the first read
// of its names to the last.
struct directory_handle {
    int fd = -1;
    HANDLE search = INVALID_HANDLE_VALUE;
};

// Room for one read of names, which the host hands over one at a time: the
// read adds about as many bytes to its listing as the block holds.
struct entries_block {
    WIN32_FIND_DATAW data;
};

enum class names_read { more, end, failed };
