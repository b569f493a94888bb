// The drive, current directory and date services on Win32, which has the
// drives and the per-drive current directories of MS-DOS itself.
#include <cstring>

#include <direct.h>
#include <windows.h>

#include "platform/platform.h"
#include "platform/windows/resolve.h"

namespace {

void set_empty(char *out, std::size_t size, std::size_t *length)
{
    if (size > 0)
        out[0] = '\0';
    *length = 0;
}

bool has_drive_root(const char *host)
{
    return host[0] != '\0' && host[1] == ':' && host[2] == '\\';
}

}  // namespace

// _getdrive gives 0 where the working directory is on no drive (a UNC
// path); that becomes -1, a letter before A, which names no drive.
int current_drive() { return _getdrive() - 1; }

directory_status current_directory(int drive, char *out, std::size_t size, std::size_t *length)
{
    set_empty(out, size, length);
    // _getdcwd on a letter with no drive calls the invalid-parameter handler.
    if (drive < 1 || drive > 26 || !drive_exists(static_cast<char>('A' + drive - 1)))
        return directory_status::no_drive;
    // The longest path Win32 has, so that only a failure leaves it empty.
    static char host[32768];
    if (_getdcwd(drive, host, sizeof host) == nullptr || !has_drive_root(host))
        return directory_status::unreadable;
    const char *directory = host + 3;
    std::size_t full = std::strlen(directory);
    // The host gives "X:\" at the root; elsewhere the directory never ends
    // in a separator.
    if (full > 0 && directory[full - 1] == '\\')
        --full;
    std::size_t copied = size == 0 ? 0 : (full < size ? full : size - 1);
    std::memcpy(out, directory, copied);
    if (size > 0)
        out[copied] = '\0';
    *length = full;
    return directory_status::ok;
}

void system_date(int *year, int *month, int *day)
{
    SYSTEMTIME today;
    GetLocalTime(&today);
    *year = today.wYear;
    *month = today.wMonth;
    *day = today.wDay;
}
