#include "platform/posix/resolve.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef MORVELIS_HAVE_OPENAT2
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

#include "platform/path_components.h"
#include "platform/platform.h"

namespace {

bool same_without_case(const char *a, const char *b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (upper_case(*a) != upper_case(*b))
            return false;
    }
    return *a == *b;
}

// Closes a descriptor without losing the errno of what failed before.
void close_keeping_errno(int fd)
{
    int saved = errno;
    close(fd);
    errno = saved;
}

int open_directory_at(int directory, const char *name, int flags)
{
    return openat(directory, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

// Copies into `found` the first name in byte order of `directory` that
// equals `name` without regard to case; false when there is none (errno
// ENOENT) or the directory cannot be read.
bool find_inexact(int directory, const char *name, char *found)
{
    // A descriptor of its own, so that reading does not move the caller's.
    int fd = open_directory_at(directory, ".", 0);
    if (fd < 0)
        return false;
    DIR *dir = fdopendir(fd);
    if (dir == nullptr) {
        close_keeping_errno(fd);
        return false;
    }
    bool any = false;
    errno = 0;
    while (const dirent *entry = readdir(dir)) {
        if (!same_without_case(entry->d_name, name))
            continue;
        if (!any || std::strcmp(entry->d_name, found) < 0) {
            // Same length as `name`, which fits.
            std::strcpy(found, entry->d_name);
            any = true;
        }
    }
    int error = any ? 0 : (errno != 0 ? errno : ENOENT);
    closedir(dir);
    errno = error;
    return any;
}

// The exact name wins, even where it is not a directory we can open; only
// a name that is not there at all is looked for in another case.
int open_component(int directory, const char *name, int flags)
{
    int fd = open_directory_at(directory, name, flags);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    struct stat status;
    if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = ENOENT;
        return -1;  // there, but a link to nothing
    }
    char found[entry_name_size];
    if (!find_inexact(directory, name, found))
        return -1;
    return open_directory_at(directory, found, flags);
}

// Walks `path` component by component from `directory`, which it closes
// unless `keep` names it; `flags` go to each open.
int walk_components(int directory, const char *path, const char **last, int keep, int flags)
{
    for (const char *end; next_directory_component(&path, &end); path = end) {
        std::size_t length = static_cast<std::size_t>(end - path);
        if (length >= entry_name_size) {
            if (directory != keep)
                close(directory);
            errno = ENAMETOOLONG;
            return -1;
        }
        char name[entry_name_size];
        std::memcpy(name, path, length);
        name[length] = '\0';
        int next = open_component(directory, name, flags);
        if (directory != keep)
            close_keeping_errno(directory);
        if (next < 0)
            return -1;
        directory = next;
    }
    *last = path;
    // Opened afresh rather than duplicated: a duplicate would share the
    // reading position of `keep`, which another search may have read to
    // its end already.
    if (directory == keep)
        return open_directory_at(directory, ".", flags);
    return directory;
}

#ifdef MORVELIS_HAVE_OPENAT2
std::atomic<bool> openat2_missing{false};
#endif

// Opens the host path `path` (components separated by '/') below
// `directory` in one call, refusing any symbolic link on the way; -1 with
// errno ENOSYS where the host cannot.
int open_without_links(int directory, const char *path)
{
#ifdef MORVELIS_HAVE_OPENAT2
    if (!openat2_missing.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS;
        long fd = syscall(SYS_openat2, directory, path, &how, sizeof how);
        // A kernel or a sandbox without the call.
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != E2BIG && errno != EINVAL))
            return static_cast<int>(fd);
        openat2_missing.store(true, std::memory_order_relaxed);
    }
#else
    (void)directory;
    (void)path;
#endif
    errno = ENOSYS;
    return -1;
}

// The directory components of the DOS path `rest` as one host path in
// `out` (of `size` bytes), `*last` at the last component; false when there
// are none or they do not fit.
bool host_directory_path(const char *rest, char *out, std::size_t size, const char **last)
{
    std::size_t used = 0;
    const char *end = nullptr;
    for (; next_directory_component(&rest, &end); rest = end) {
        std::size_t length = static_cast<std::size_t>(end - rest);
        if (used + length + 2 > size)
            return false;
        if (used > 0)
            out[used++] = '/';
        std::memcpy(out + used, rest, length);
        used += length;
    }
    out[used] = '\0';
    *last = rest;
    return used > 0;
}

}  // namespace

int open_search_directory(const char *path, const char **last)
{
    if (path[0] != '\0' && path[1] == ':') {
        if (path[0] != 'C' && path[0] != 'c') {
            errno = ENOENT;
            return -1;
        }
        path += 2;
    }
    int directory = open(is_separator(*path) ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return -1;
    return walk_components(directory, path, last, -1, 0);
}

int open_search_directory_below(int directory, const char *rest, const char **last)
{
    // Most often the whole way in one call: the names as they were listed,
    // no link on the way. Only a name that is not there as written is
    // looked for component by component, without case.
    char host[512];
    const char *after = nullptr;
    if (host_directory_path(rest, host, sizeof host, &after)) {
        int fd = open_without_links(directory, host);
        if (fd >= 0) {
            *last = after;
            return fd;
        }
        if (errno != ENOENT && errno != ENOSYS)
            return -1;
    }
    return walk_components(directory, rest, last, directory, O_NOFOLLOW);
}
