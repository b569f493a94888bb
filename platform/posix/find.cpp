// Find First / Find Next on a POSIX host: the whole directory is read,
// matched and sorted when the search starts, then handed out an entry at a
// time from a listing.
#include <cerrno>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_time.h"
#include "platform/listing.h"
#include "platform/name_match.h"
#include "platform/platform.h"
#include "platform/posix/local_time.h"
#include "platform/posix/resolve.h"

namespace {

constexpr std::uint8_t attr_selected_by_mask =
    attr_hidden | attr_system | attr_volume | attr_directory;

bool is_host_root(int directory)
{
    struct stat here;
    struct stat root;
    return fstat(directory, &here) == 0 && stat("/", &root) == 0 && here.st_dev == root.st_dev &&
           here.st_ino == root.st_ino;
}

bool is_dot_entry(const char *name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Root may write anything; what DOS would call read-only is the owner's own
// write bit.
std::uint8_t entry_attribute(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return attr_directory;
    return (status.st_mode & S_IWUSR) != 0 ? attr_archive : attr_archive | attr_read_only;
}

void entry_time(const struct stat &status, std::uint16_t *date, std::uint16_t *time)
{
    std::tm local;
    if (host_local_time(status.st_mtime, &local))
        pack_dos_time(local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, date, time);
    else if (status.st_mtime < 0)
        pack_dos_time(0, 1, 1, 0, 0, 0, date, time);
    else
        pack_dos_time(1LL << 62, 1, 1, 0, 0, 0, date, time);
}

// Adds to `handle` the entries of `dir` that `pattern` and `mask` select;
// false when the directory cannot be read to its end or the listing is full.
bool list_directory(DIR *dir, bool at_root, const char *pattern, std::uint8_t mask, int handle)
{
    int fd = dirfd(dir);
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(dir);
        if (entry == nullptr)
            return errno == 0;
        const char *name = entry->d_name;
        if (at_root && is_dot_entry(name))
            continue;
        if (std::strlen(name) >= entry_name_size)
            continue;  // cannot be handed out whole
        if (!name_matches(pattern, name))
            continue;
        struct stat status;
        if (fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // gone since it was read
        std::uint8_t attribute = entry_attribute(status);
        if ((attribute & attr_selected_by_mask & ~mask) != 0)
            continue;
        std::uint16_t date;
        std::uint16_t time;
        entry_time(status, &date, &time);
        if (!listing_add(handle, name, attribute, date, time, status.st_size))
            return false;
    }
}

}  // namespace

bool find_first(const char *pattern, std::uint8_t mask, search_record *record)
{
    record->handle = 0;
    const char *last = nullptr;
    int fd = open_search_directory(pattern, &last);
    if (fd < 0)
        return false;
    bool at_root = is_host_root(fd);
    DIR *dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return false;
    }
    int handle = listing_open();
    bool listed = handle != 0 && list_directory(dir, at_root, last, mask, handle);
    closedir(dir);
    if (!listed) {
        listing_close(handle);
        return false;
    }
    listing_sort(handle);
    return listing_next(handle, record);
}

bool find_next(search_record *record)
{
    if (listing_next(record->handle, record))
        return true;
    record->handle = 0;
    return false;
}

void find_close(search_record *record)
{
    listing_close(record->handle);
    record->handle = 0;
}
