// MS-DOS error codes, as the services return them in AX.
#pragma once

#include <cstddef>

constexpr int dos_file_not_found = 2;
constexpr int dos_path_not_found = 3;
constexpr int dos_too_many_open_files = 4;
constexpr int dos_access_denied = 5;
constexpr int dos_invalid_drive = 15;
constexpr int dos_no_more_files = 18;

// What a search's record says of the DOS error that ended it: 0 only for
// the ends that leave nothing out (no file matches, no more entries); the
// search_ code of platform.h for a path that names no directory (nor
// drive) and for one that may not be read; the error itself otherwise.
int search_end_error(int error);

// "DOS error 21 (drive not ready)", terminated in `out` (of `size` bytes,
// at least 1).
void dos_error_text(int error, char *out, std::size_t size);
