#include "platform/posix/directory_read.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/name_match.h"
#include "platform/posix/local_time.h"

namespace {

struct host_root {
    bool known;
    dev_t device;
    ino_t inode;
};

host_root read_host_root()
{
    struct stat root;
    if (stat("/", &root) != 0)
        return {false, 0, 0};
    return {true, root.st_dev, root.st_ino};
}

bool is_dot_entry(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Root may write anything; what DOS would call read-only is the owner's own
// write bit.
std::uint8_t entry_attribute(const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        return attr_directory;
    return (status.st_mode & S_IWUSR) != 0 ? attr_archive : attr_archive | attr_read_only;
}

}  // namespace

bool matches_every_name(const char *pattern)
{
    return std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0;
}

bool is_host_root(int directory)
{
    static const host_root root = read_host_root();
    struct stat here;
    return root.known && fstat(directory, &here) == 0 && here.st_dev == root.device &&
           here.st_ino == root.inode;
}

names_read read_some_names(int directory, const char *pattern, bool at_host_root,
                           listing_buffer &out, entries_block &block, int *error)
{
    static_assert(alignof(entries_block) >= alignof(dirent64), "entries_block holds dirent64");
    bool every = matches_every_name(pattern);
    // getdents64 rather than readdir: no DIR to allocate, and the descriptor
    // stays ours for the lookups that follow.
    ssize_t got = getdents64(directory, block.bytes, sizeof block.bytes);
    if (got < 0) {
        *error = errno;
        return names_read::failed;
    }
    if (got == 0)
        return names_read::end;
    for (ssize_t at = 0; at < got;) {
        const dirent64 *entry = reinterpret_cast<const dirent64 *>(block.bytes + at);
        at += entry->d_reclen;
        const char *name = entry->d_name;
        if (at_host_root && is_dot_entry(name))
            continue;
        if (std::strlen(name) >= entry_name_size)
            continue;  // cannot be handed out whole
        if (!every && !name_matches(pattern, name))
            continue;
        if (!out.add_name(name)) {
            *error = ENOMEM;
            return names_read::failed;
        }
    }
    return names_read::more;
}

bool read_names(int directory, const char *pattern, listing_buffer &out, entries_block &block,
                int *error)
{
    bool at_root = is_host_root(directory);
    for (;;) {
        names_read step = read_some_names(directory, pattern, at_root, out, block, error);
        if (step != names_read::more)
            return step == names_read::end;
    }
}

void read_status(int directory, listing_buffer &entries, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i < last; ++i) {
        struct stat status;
        if (fstatat(directory, entries.name(i), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // gone since it was read
        std::uint16_t date;
        std::uint16_t time;
        host_dos_time(status.st_mtime, &date, &time);
        entries.set(i, entry_attribute(status), date, time, status.st_size);
    }
}
