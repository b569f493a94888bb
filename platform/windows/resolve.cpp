#include "platform/windows/resolve.h"

#include <climits>
#include <cwchar>

#include <direct.h>
#include <windows.h>

#include "platform/path_components.h"
#include "platform/platform.h"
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

namespace {

// Why append_wide failed: text that is not of the code page names nothing.
int append_failure()
{
    return GetLastError() == ERROR_NO_UNICODE_TRANSLATION ? search_no_directory : search_too_long;
}

}  // namespace

int search_directory(const char *path, wchar_t *out, std::size_t size, const char **last)
{
    if (size == 0)
        return search_too_long;
    out[0] = L'\0';
    SetLastError(ERROR_SUCCESS);
    char letter;
    if (path[0] != '\0' && path[1] == ':') {
        letter = upper_case(path[0]);
        path += 2;
    } else {
        int drive = _getdrive();
        if (drive == 0)
            return search_no_directory;  // a working directory that is not on a drive
        letter = static_cast<char>('A' + drive - 1);
    }
    if (!drive_exists(letter))
        return search_no_directory;
    // Resolved here rather than by the host, so that the drive's current
    // directory is the one _wgetdcwd reports, on every host alike.
    std::size_t used = 0;
    if (is_separator(*path)) {
        const char root[] = {letter, ':', '\\'};
        if (!append_wide(root, sizeof root, out, size, &used))
            return append_failure();
    } else {
        if (!drive_current_directory(letter, out, size))
            return search_no_directory;
        used = std::wcslen(out);
        if (out[used - 1] != L'\\' && !append_wide("\\", 1, out, size, &used))
            return append_failure();
    }
    return append_directories(path, out, size, &used, last);
}

int append_directories(const char *path, wchar_t *out, std::size_t size, std::size_t *used,
                       const char **last)
{
    for (const char *end; next_directory_component(&path, &end); path = end)
        if (!append_wide(path, static_cast<std::size_t>(end - path), out, size, used) ||
            !append_wide("\\", 1, out, size, used))
            return append_failure();
    *last = path;
    return 0;
}
