// Finding the host directory that a DOS path names.
#pragma once

#include <cstddef>

// Writes into `out` (of `size` bytes) the host path of the directory that
// holds the last component of the DOS path `path`, as "X:\DIR\SUB\" with its
// closing backslash, and points `*last` at that component (all that follows
// the last separator; empty when the path ends in one). Returns false when
// the path names no drive, or the host path does not fit.
bool search_directory(const char *path, char *out, std::size_t size, const char **last);

// True when the drive `letter` (either case) exists on the host.
bool drive_exists(char letter);
