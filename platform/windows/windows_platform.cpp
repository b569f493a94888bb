// The drive, current directory, date and standard output services on Win32,
// which has the drives and the per-drive current directories of MS-DOS
// itself.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include <direct.h>
#include <io.h>
#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/ansi.h"
#include "platform/windows/resolve.h"
#include "platform/stdio_output.h"

namespace {

void set_empty(char *out, std::size_t size, std::size_t *length)
{
    if (size > 0)
        out[0] = '\0';
    *length = 0;
}

// The longest path Win32 has, and room for it in any code page (UTF-8 takes
// up to three bytes for one UTF-16 unit), so that only a failure leaves the
// directory empty.
constexpr std::size_t longest_path = 32768;
wchar_t host_wide[longest_path];
char host[3 * longest_path];

}  // namespace

// _getdrive gives 0 where the working directory is on no drive (a UNC
// path); that becomes -1, a letter before A, which names no drive.
int current_drive() { return _getdrive() - 1; }

directory_status current_directory(int drive, char *out, std::size_t size, std::size_t *length)
{
    set_empty(out, size, length);
    if (drive < 1 || drive > 26)
        return directory_status::no_drive;
    // _wgetdcwd on a letter with no drive calls the invalid-parameter handler.
    char letter = static_cast<char>('A' + drive - 1);
    if (!drive_exists(letter))
        return directory_status::no_drive;
    if (!drive_current_directory(letter, host_wide, longest_path) ||
        !to_ansi(host_wide + 3, host, sizeof host))
        return directory_status::unreadable;
    std::size_t full = std::strlen(host);
    // The host gives "X:\" at the root; elsewhere the directory never ends
    // in a separator.
    if (full > 0 && host[full - 1] == '\\')
        --full;
    std::size_t copied = size == 0 ? 0 : (full < size ? full : size - 1);
    std::memcpy(out, host, copied);
    if (size > 0)
        out[copied] = '\0';
    *length = full;
    return directory_status::ok;
}

bool directory_exists(const char *path)
{
    // As long as find_first allows, with room for its "*".
    wchar_t directory[MAX_PATH];
    const char *last = nullptr;
    if (search_directory(path, directory, MAX_PATH, &last) != 0 || *last != '\0' ||
        std::wcslen(directory) + 1 >= MAX_PATH)
        return false;
    DWORD attributes = GetFileAttributesW(directory);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void system_date(int *year, int *month, int *day)
{
    SYSTEMTIME today;
    GetLocalTime(&today);
    *year = today.wYear;
    *month = today.wMonth;
    *day = today.wDay;
}

bool output_is_terminal() { return _isatty(_fileno(stdout)) != 0; }

// The C runtime does not always map a pipe whose reader has gone to EPIPE
// (under wine it gives EINVAL), but the failed write leaves the host's own
// reason behind: which of the three depends on how the reader went.
bool output_reader_gone(int error_number)
{
    DWORD reason = GetLastError();
    return error_number == EPIPE || reason == ERROR_BROKEN_PIPE || reason == ERROR_NO_DATA ||
           reason == ERROR_PIPE_NOT_CONNECTED;
}

// The program's stack is the one the build gave it.
bool run_on_own_stack(int, const char *const *, int *) { return false; }
