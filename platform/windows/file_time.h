// Host file times as DOS packs them.
#pragma once

#include <cstdint>

#include <windows.h>

// Packs `written` (UTC) as the local DOS date and time, with the daylight
// saving rule of its own year rather than today's offset.
void pack_file_time(const FILETIME &written, std::uint16_t *date, std::uint16_t *time);
