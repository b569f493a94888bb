// The drive, current directory, date and standard output services on a
// POSIX host, where the one drive C: is the host's root.
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/local_time.h"
#include "platform/stdio_output.h"

namespace {

constexpr int drive_c = 3;  // as current_directory numbers drives

void set_empty(char *out, std::size_t size, std::size_t *length)
{
    if (size > 0)
        out[0] = '\0';
    *length = 0;
}

}  // namespace

int current_drive() { return drive_c - 1; }

directory_status current_directory(int drive, char *out, std::size_t size, std::size_t *length)
{
    set_empty(out, size, length);
    if (drive != drive_c)
        return directory_status::no_drive;
    char host[PATH_MAX + 1];
    if (getcwd(host, sizeof host) == nullptr || host[0] != '/')
        return directory_status::unreadable;
    const char *directory = host + 1;
    std::size_t full = std::strlen(directory);
    std::size_t copied = size == 0 ? 0 : (full < size ? full : size - 1);
    for (std::size_t i = 0; i < copied; ++i)
        out[i] = directory[i] == '/' ? '\\' : directory[i];
    if (size > 0)
        out[copied] = '\0';
    *length = full;
    return directory_status::ok;
}

void system_date(int *year, int *month, int *day)
{
    std::tm local;
    if (!host_local_time(std::time(nullptr), &local)) {
        *year = 1980;
        *month = 1;
        *day = 1;
        return;
    }
    *year = local.tm_year + 1900;
    *month = local.tm_mon + 1;
    *day = local.tm_mday;
}

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool output_reader_gone(int error_number) { return error_number == EPIPE; }
