#include "platform/windows/resolve.h"

#include <climits>
#include <cwchar>

#include <direct.h>
#include <windows.h>

#include "platform/path_components.h"
#include "platform/windows/ansi.h"

bool drive_exists(char letter)
{
    letter = upper_case(letter);
    if (letter < 'A' || letter > 'Z')
        return false;
    const char root[] = {letter, ':', '\\', '\0'};
    UINT type = GetDriveTypeA(root);
    return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}

bool drive_current_directory(char letter, wchar_t *out, std::size_t size)
{
    // Into the caller's buffer: wine's _wgetdcwd cannot allocate one for a
    // drive that is not the current one.
    if (size > INT_MAX ||
        _wgetdcwd(upper_case(letter) - 'A' + 1, out, static_cast<int>(size)) == nullptr)
        return false;
    return out[0] != L'\0' && out[1] == L':' && out[2] == L'\\';
}

bool search_directory(const char *path, wchar_t *out, std::size_t size, const char **last)
{
    if (size == 0)
        return false;
    out[0] = L'\0';
    char letter;
    if (path[0] != '\0' && path[1] == ':') {
        letter = upper_case(path[0]);
        path += 2;
    } else {
        int drive = _getdrive();
        if (drive == 0)
            return false;  // a working directory that is not on a drive
        letter = static_cast<char>('A' + drive - 1);
    }
    if (!drive_exists(letter))
        return false;
    // Resolved here rather than by the host, so that the drive's current
    // directory is the one _wgetdcwd reports, on every host alike.
    std::size_t used = 0;
    if (is_separator(*path)) {
        const char root[] = {letter, ':', '\\'};
        if (!append_wide(root, sizeof root, out, size, &used))
            return false;
    } else {
        if (!drive_current_directory(letter, out, size))
            return false;
        used = std::wcslen(out);
        if (out[used - 1] != L'\\' && !append_wide("\\", 1, out, size, &used))
            return false;
    }
    for (const char *end; next_directory_component(&path, &end); path = end)
        if (!append_wide(path, static_cast<std::size_t>(end - path), out, size, &used) ||
            !append_wide("\\", 1, out, size, &used))
            return false;
    *last = path;
    return true;
}
