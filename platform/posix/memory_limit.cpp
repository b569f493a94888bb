#include "platform/posix/memory_limit.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Where the hierarchies are mounted on most hosts: v2 alone at the top, or
// beside v1's ("unified"), and v1's memory controller.
struct cgroup_mount {
    const char *directory;
    const char *controller;  // empty for v2
    const char *limit_file;
};
constexpr cgroup_mount mounts[] = {
    {"/sys/fs/cgroup", "", "memory.max"},
    {"/sys/fs/cgroup/unified", "", "memory.max"},
    {"/sys/fs/cgroup/memory", "memory", "memory.limit_in_bytes"},
};

// The text of a small file of the host's, terminated; false where it
// cannot be read or does not fit.
bool read_small_file(const char *path, char *out, std::size_t size)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    std::size_t used = 0;
    bool ok = true;
    while (used < size - 1) {
        ssize_t got = read(fd, out + used, size - 1 - used);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    close(fd);
    out[used] = '\0';
    return ok && used < size - 1;
}

// The least limit of the cgroup at `path` and those above it, under
// `mount`. A cgroup's own file may be missing (the root has none; a
// container may see its own cgroup as the root of the mount), so each
// level is tried.
std::uint64_t least_limit(const cgroup_mount &mount, std::string path)
{
    std::uint64_t least = no_memory_limit;
    char text[64];
    for (;;) {
        std::string file = std::string(mount.directory) + path;
        if (file.back() != '/')
            file += '/';
        file += mount.limit_file;
        if (read_small_file(file.c_str(), text, sizeof text)) {
            std::uint64_t limit = memory_limit_value(text);
            if (limit < least)
                least = limit;
        }
        std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || path.size() <= 1)
            return least;
        path.resize(slash == 0 ? 1 : slash);
    }
}

}  // namespace

bool cgroup_path(const char *text, const char *controller, std::string *path)
{
    std::size_t wanted = std::strlen(controller);
    for (const char *line = text; *line != '\0';) {
        const char *end = std::strchr(line, '\n');
        if (end == nullptr)
            end = line + std::strlen(line);
        // "ID:CONTROLLERS:PATH"; the path may itself hold colons.
        const char *first = static_cast<const char *>(std::memchr(line, ':', end - line));
        const char *second =
            first == nullptr ? nullptr : static_cast<const char *>(std::memchr(first + 1, ':', end - first - 1));
        if (second != nullptr && second + 1 < end && second[1] == '/') {
            bool match = false;
            if (wanted == 0) {
                match = first - line == 1 && *line == '0' && second == first + 1;
            } else {
                for (const char *name = first + 1; name < second;) {
                    const char *comma = static_cast<const char *>(std::memchr(name, ',', second - name));
                    const char *name_end = comma == nullptr ? second : comma;
                    if (static_cast<std::size_t>(name_end - name) == wanted &&
                        std::memcmp(name, controller, wanted) == 0)
                        match = true;
                    name = name_end + 1;
                }
            }
            if (match) {
                path->assign(second + 1, end);
                return true;
            }
        }
        line = *end == '\0' ? end : end + 1;
    }
    return false;
}

std::uint64_t memory_limit_value(const char *text)
{
    std::uint64_t value = 0;
    const char *p = text;
    if (*p < '0' || *p > '9')
        return no_memory_limit;
    for (; *p >= '0' && *p <= '9'; ++p) {
        unsigned digit = static_cast<unsigned>(*p - '0');
        if (value > (no_memory_limit - digit) / 10)
            return no_memory_limit;
        value = value * 10 + digit;
    }
    if (*p == '\n')
        ++p;
    return *p == '\0' ? value : no_memory_limit;
}

std::uint64_t host_memory_limit()
{
    char text[4096];
    if (!read_small_file("/proc/self/cgroup", text, sizeof text))
        return no_memory_limit;
    std::uint64_t least = no_memory_limit;
    for (const cgroup_mount &mount : mounts) {
        std::string path;
        if (cgroup_path(text, mount.controller, &path)) {
            std::uint64_t limit = least_limit(mount, path);
            if (limit < least)
                least = limit;
        }
    }
    return least;
}
