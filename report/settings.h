// What the command line decides for the whole run: written before the walk
// starts, read by it.
#pragma once

#include <cstdint>

#include "paths/paths.h"

// The moment from which files are reported. The fields are 16-bit unsigned,
// as the checks and the comparison with each entry's stamp treat them.
struct threshold_moment {
    std::uint16_t day;
    std::uint16_t month;
    std::uint16_t year;  // years since 1900
    std::uint16_t hour;
    std::uint16_t minute;
};

extern threshold_moment threshold;
extern char start_path[path_size];
extern bool path_has_wildcards;
