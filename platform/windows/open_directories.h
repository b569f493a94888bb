// The directories the read-ahead and the walk have open, each named by a
// slot in a table of their host paths: Win32 opens nothing by a name
// relative to an open directory, so a directory below one is opened by
// its parent's path and the rest of the DOS path. A slot costs no host
// handle; the table is only as big as the read-ahead's budget can use.
#pragma once

#include <cstddef>

#include <windows.h>

// The slots: the budget's three for each of the most workers, and room
// beside them for the walk's own.
constexpr std::size_t open_directories_limit = 400;

// Takes a slot for the host path `path` ("X:\DIR\", with its closing
// backslash); -1 when every slot is taken.
int open_directory_slot(const wchar_t *path);

// The host path of the open slot `slot`: unchanged until it is closed, so
// that any thread may read it while the slot is open.
const wchar_t *open_directory_path(int slot);

// Gives the slot back; harmless for -1.
void close_directory_slot(int slot);
