// The drive, current directory, date and standard output services on a
// POSIX host, where the one drive C: is the host's root.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/local_time.h"
#include "platform/posix/resolve.h"
#include "platform/stdio_output.h"

namespace {

constexpr int drive_c = 3;  // as current_directory numbers drives

void set_empty(char *out, std::size_t size, std::size_t *length)
{
    if (size > 0)
        out[0] = '\0';
    *length = 0;
}

constexpr std::size_t largest_working_directory = std::size_t{1} << 24;

// The working directory, in `buffer` or, where it is deeper than that holds
// (getcwd says ERANGE, or ENAMETOOLONG), in a larger one left in `*larger`
// for the caller to free. nullptr where it cannot be told; `*too_long` then
// says whether it is only longer than any buffer tried.
const char *working_directory(char *buffer, std::size_t size, char **larger, bool *too_long)
{
    const char *found = getcwd(buffer, size);
    for (std::size_t room = 4 * size; found == nullptr && (errno == ERANGE || errno == ENAMETOOLONG);
         room *= 4) {
        if (room > largest_working_directory) {
            *too_long = true;
            return nullptr;
        }
        std::free(*larger);
        *larger = static_cast<char *>(std::malloc(room));
        if (*larger == nullptr)
            return nullptr;
        found = getcwd(*larger, room);
    }
    return found;
}

}  // namespace

int current_drive() { return drive_c - 1; }

directory_status current_directory(int drive, char *out, std::size_t size, std::size_t *length)
{
    set_empty(out, size, length);
    if (drive != drive_c)
        return directory_status::no_drive;
    char host[PATH_MAX + 1];
    char *larger = nullptr;
    bool too_long = false;
    const char *found = working_directory(host, sizeof host, &larger, &too_long);
    directory_status status = directory_status::unreadable;
    if (too_long) {
        // Too long, though none of it can be told.
        *length = largest_working_directory;
        status = directory_status::ok;
    } else if (found != nullptr && found[0] == '/') {
        const char *directory = found + 1;
        std::size_t full = std::strlen(directory);
        std::size_t copied = size == 0 ? 0 : (full < size ? full : size - 1);
        for (std::size_t i = 0; i < copied; ++i)
            out[i] = directory[i] == '/' ? '\\' : directory[i];
        if (size > 0)
            out[copied] = '\0';
        *length = full;
        status = directory_status::ok;
    }
    std::free(larger);
    return status;
}

bool directory_exists(const char *path)
{
    const char *last = nullptr;
    int directory = open_search_directory(path, &last);
    if (directory < 0)
        return false;
    close(directory);
    return *last == '\0';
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

// Names are bytes; the program shows them as the locale of its users most
// often reads them.
bool names_are_utf8() { return true; }

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool output_reader_gone(int error_number) { return error_number == EPIPE; }
