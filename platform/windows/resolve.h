// Finding the host directory that a DOS path names.
#pragma once

#include <cstddef>

// Writes into `out` (of `size` wide characters) the host path of the
// directory that holds the last component of the DOS path `path`, as
// "X:\DIR\SUB\" with its closing backslash, and points `*last` at that
// component (all that follows the last separator; empty when the path ends
// in one). Returns 0, or the search_ code of platform.h where it cannot:
// search_no_directory when the path names no drive or is not text of the
// code page, search_too_long when the host path does not fit.
int search_directory(const char *path, wchar_t *out, std::size_t size, const char **last);

// The same for the rest `path` of a DOS path whose directory is already in
// out[0, *used) with its closing backslash: its directory components
// appended as search_directory appends them, `*used` moved on.
int append_directories(const char *path, wchar_t *out, std::size_t size, std::size_t *used,
                       const char **last);

// True when the drive `letter` (either case) exists on the host.
bool drive_exists(char letter);

// The current directory of the drive `letter` (which exists) as the host
// gives it, "X:\" at its root; false when it does not fit `size` wide
// characters or the host cannot tell it.
bool drive_current_directory(char letter, wchar_t *out, std::size_t size);
