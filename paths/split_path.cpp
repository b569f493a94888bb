/*
 * Cuts a DOS path into drive, directory, name and extension. Each public function skips leading
 * blanks and then lets locate_parts set two offsets, so that one rule decides where the directory
 * ends and the last component begins. Only split_path copies the parts out and bounds how much of
 * the path it reads.
 */
#include "paths/paths.h"

#include <cstring>

namespace {

// A null `out` is a part the caller does not want. Otherwise `size` must be at least 1, since the
// terminator takes one byte.
void store(char *out, std::size_t size, const char *from, std::size_t length)
{
    if (out == nullptr)
        return;
    if (length > size - 1)
        length = size - 1;  // the DOS parts are cut to their size by design
    std::memcpy(out, from, length);
    out[length] = '\0';
}

// True when path[0, end) ends in a component that is exactly "." or "..".
bool ends_in_dots(const char *path, std::size_t end, std::size_t start)
{
    std::size_t dots = 0;
    // Counting stops at two dots, so "..." is an ordinary name: the character before the counted
    // pair is a dot, neither the start nor a separator.
    while (dots < 2 && end - dots > start && path[end - dots - 1] == '.')
        ++dots;
    if (dots == 0)
        return false;
    std::size_t before = end - dots;
    return before == start || is_separator(path[before - 1]);
}

// Where the parts of path[0, length) lie: the directory runs from *start to
// *last, the last component from *last to length (empty after "." or "..").
void locate_parts(const char *path, std::size_t length, std::size_t *start, std::size_t *last)
{
    *start = length >= 2 && path[1] == ':' ? 2 : 0;
    *last = length;
    if (ends_in_dots(path, length, *start))
        return;
    while (*last > *start && !is_separator(path[*last - 1]))
        --*last;
}

const char *skip_blanks(const char *path)
{
    while (*path == ' ')
        ++path;
    return path;
}

}  // namespace

std::size_t directory_length(const char *path)
{
    path = skip_blanks(path);
    std::size_t start = 0;
    std::size_t last = 0;
    locate_parts(path, std::strlen(path), &start, &last);
    // The drive is left out and the closing separator counted: "C:\DOS\X.TXT" has start 2 and last
    // 7, which gives 5 for "\DOS\".
    return last - start;
}

// The result points into the caller's string, at its terminator when no last component exists.
const char *last_name(const char *path)
{
    path = skip_blanks(path);
    std::size_t start = 0;
    std::size_t last = 0;
    locate_parts(path, std::strlen(path), &start, &last);
    return path + last;
}

unsigned split_path(const char *path, char *drive, char *directory, char *name, char *extension)
{
    // Parts the path lacks must come back empty, so all are cleared first.
    store(drive, drive_size, "", 0);
    store(directory, directory_size, "", 0);
    store(name, name_size, "", 0);
    store(extension, extension_size, "", 0);

    path = skip_blanks(path);
    std::size_t length = strnlen(path, path_size);
    std::size_t start = 0;
    std::size_t last = 0;
    locate_parts(path, length, &start, &last);

    unsigned flags = 0;
    if (start == 2) {
        store(drive, drive_size, path, 2);
        flags |= split_drive;
    }
    if (last < length) {
        std::size_t dot = length;
        for (std::size_t i = last; i < length; ++i) {
            if (path[i] == '*' || path[i] == '?')
                flags |= split_wildcards;
            // The last dot wins: "A.B.C" gives "A.B" and ".C". In ".RC" the dot is the first
            // character, so there is an extension but no name.
            if (path[i] == '.')
                dot = i;
        }
        if (dot < length) {
            store(extension, extension_size, path + dot, length - dot);
            flags |= split_extension;
        }
        if (dot > last) {
            store(name, name_size, path + last, dot - last);
            flags |= split_filename;
        }
    }
    if (last > start) {
        store(directory, directory_size, path + start, last - start);
        flags |= split_directory;
    }
    return flags;
}
