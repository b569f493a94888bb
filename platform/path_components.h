// Stepping through the directory components of a DOS path, as both hosts'
// resolvers do.
#pragma once

#include "paths/characters.h"

// Skips the separators at *path and finds the end of the component after
// them. Returns false where that component is the last (it runs to the
// terminator, and may be empty); *path then points at it.
inline bool next_directory_component(const char **path, const char **end)
{
    while (is_separator(**path))
        ++*path;
    const char *after = *path;
    while (*after != '\0' && !is_separator(*after))
        ++after;
    *end = after;
    return *after != '\0';
}
