#include "platform/posix/resolve.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path_components.h"
#include "platform/platform.h"

namespace {

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_without_case(const char *a, const char *b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (fold(*a) != fold(*b))
            return false;
    }
    return *a == *b;
}

int open_directory_at(int directory, const char *name, int flags)
{
    return openat(directory, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
}

// Copies into `found` the first name in byte order of `directory` that
// equals `name` without regard to case; false when there is none.
bool find_inexact(int directory, const char *name, char *found)
{
    // A descriptor of its own, so that reading does not move the caller's.
    int fd = open_directory_at(directory, ".", 0);
    if (fd < 0)
        return false;
    DIR *dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return false;
    }
    bool any = false;
    while (const dirent *entry = readdir(dir)) {
        if (!same_without_case(entry->d_name, name))
            continue;
        if (!any || std::strcmp(entry->d_name, found) < 0) {
            // Same length as `name`, which fits.
            std::strcpy(found, entry->d_name);
            any = true;
        }
    }
    closedir(dir);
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
    if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
        return -1;  // there, but a link to nothing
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
            return -1;
        }
        char name[entry_name_size];
        std::memcpy(name, path, length);
        name[length] = '\0';
        int next = open_component(directory, name, flags);
        if (directory != keep)
            close(directory);
        if (next < 0)
            return -1;
        directory = next;
    }
    *last = path;
    if (directory == keep)
        return fcntl(directory, F_DUPFD_CLOEXEC, 0);
    return directory;
}

}  // namespace

int open_search_directory(const char *path, const char **last)
{
    if (path[0] != '\0' && path[1] == ':') {
        if (path[0] != 'C' && path[0] != 'c')
            return -1;
        path += 2;
    }
    int directory = open(is_dos_separator(*path) ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return -1;
    return walk_components(directory, path, last, -1, 0);
}

int open_search_directory_below(int directory, const char *rest, const char **last)
{
    return walk_components(directory, rest, last, directory, O_NOFOLLOW);
}
