// Taking DOS path texts apart and putting them back together.
#pragma once

#include <cstddef>

#include "paths/characters.h"

// Buffer sizes of the parts, terminator included.
constexpr std::size_t drive_size = 3;       // a letter and a colon
constexpr std::size_t directory_size = 66;  // up to 65 characters
constexpr std::size_t name_size = 9;        // up to 8 characters
constexpr std::size_t extension_size = 5;   // a dot and up to 3 characters
constexpr std::size_t path_size = 80;       // a whole path, up to 79 characters

// Flags returned by split_path, one bit each.
constexpr unsigned split_wildcards = 0x01;  // the last component holds * or ?
constexpr unsigned split_extension = 0x02;  // the last component has a dot
constexpr unsigned split_filename = 0x04;   // the name is not empty
constexpr unsigned split_directory = 0x08;  // the directory is not empty
constexpr unsigned split_drive = 0x10;      // the path begins with a drive

// Splits `path` (leading blanks dropped, at most 80 characters of the rest
// considered) into drive, directory, name and extension, each cut to its
// buffer. Any output may be null; every one that is given is emptied first.
// A last component that is "." or ".." belongs to the directory. Both '\'
// and '/' separate; a colon counts only in the second position.
unsigned split_path(const char *path, char *drive, char *directory, char *name, char *extension);

// Writes drive (its letter and ':'), directory (closed by '\' unless it ends
// in a separator already), name and extension into `out`, a buffer of
// `out_size` bytes; any input may be null. Returns false, with `out` empty,
// when the result would not fit (untouched when out_size is 0).
bool merge_path(char *out, std::size_t out_size, const char *drive, const char *directory,
                const char *name, const char *extension);

// The length of the directory part of the whole of `path`, as split_path
// would find it if nothing were cut.
std::size_t directory_length(const char *path);

// The last component of the whole of `path`, as split_path would find it if
// nothing were cut: all after the last separator (or the drive), empty
// where the path ends in a separator, ".", ".." or its drive.
const char *last_name(const char *path);
