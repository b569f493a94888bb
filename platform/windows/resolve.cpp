#include "platform/windows/resolve.h"

#include <climits>
#include <cstring>

#include <direct.h>
#include <windows.h>

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Appends `length` bytes of `text` at `*used`; false when they do not fit
// with the terminator.
bool append(char *out, std::size_t size, std::size_t *used, const char *text, std::size_t length)
{
    if (length >= size - *used)
        return false;
    std::memcpy(out + *used, text, length);
    *used += length;
    out[*used] = '\0';
    return true;
}

// The drive's current directory as "X:\DIR\" (or "X:\" at its root), at the
// start of `out`.
bool drive_directory(char letter, char *out, std::size_t size, std::size_t *used)
{
    // Into the caller's buffer: wine's _getdcwd cannot allocate one for a
    // drive that is not the current one.
    if (size > INT_MAX || _getdcwd(letter - 'A' + 1, out, static_cast<int>(size)) == nullptr)
        return false;
    *used = std::strlen(out);
    return (*used > 0 && is_separator(out[*used - 1])) || append(out, size, used, "\\", 1);
}

}  // namespace

bool drive_exists(char letter)
{
    letter = upper(letter);
    if (letter < 'A' || letter > 'Z')
        return false;
    const char root[] = {letter, ':', '\\', '\0'};
    UINT type = GetDriveTypeA(root);
    return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}

bool search_directory(const char *path, char *out, std::size_t size, const char **last)
{
    if (size == 0)
        return false;
    out[0] = '\0';
    char letter;
    if (path[0] != '\0' && path[1] == ':') {
        letter = upper(path[0]);
        path += 2;
    } else {
        int drive = _getdrive();
        if (drive == 0)
            return false;  // a working directory that is not on a drive
        letter = static_cast<char>('A' + drive - 1);
    }
    if (!drive_exists(letter))
        return false;
    std::size_t used = 0;
    // Resolved here rather than by the host, so that the drive's current
    // directory is the one _getdcwd reports, on every host alike.
    const char root[] = {letter, ':', '\\'};
    bool started = is_separator(*path) ? append(out, size, &used, root, sizeof root)
                                       : drive_directory(letter, out, size, &used);
    if (!started)
        return false;
    for (;;) {
        while (is_separator(*path))
            ++path;
        const char *end = path;
        while (*end != '\0' && !is_separator(*end))
            ++end;
        if (*end == '\0')
            break;
        if (!append(out, size, &used, path, static_cast<std::size_t>(end - path)) ||
            !append(out, size, &used, "\\", 1))
            return false;
        path = end;
    }
    *last = path;
    return true;
}
