// What a directory entry of the host says, in the terms of a DOS entry.
#pragma once

#include <cstdint>

#include <windows.h>

// The read-only, hidden, system, directory and archive bits of the entry.
// A link (a symbolic link, a junction, a mounted folder: any reparse point
// that stands for another name) is given without the directory bit, so that
// the walk lists it instead of following it.
std::uint8_t entry_attribute(const WIN32_FIND_DATAW &data);

// The size from its two 32-bit halves.
std::int64_t entry_size(const WIN32_FIND_DATAW &data);
