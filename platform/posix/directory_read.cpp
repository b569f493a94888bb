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

namespace {

// Adds `name` to `out` unless it is left out; false when `out` cannot grow.
bool add_if_kept(const char *name, std::uint8_t guessed, const char *pattern, bool every,
                 bool at_host_root, listing_buffer &out)
{
    if (at_host_root && is_dot_entry(name))
        return true;
    if (std::strlen(name) >= entry_name_size) {
        out.lose(search_too_long);  // cannot be handed out whole
        return true;
    }
    if (!every && !name_matches(pattern, name))
        return true;
    return out.add_name(name, guessed);
}

}  // namespace

void close_directory(directory_handle &directory)
{
    if (directory.stream != nullptr)
        closedir(directory.stream);
    else if (directory.fd >= 0)
        close(directory.fd);
    directory.stream = nullptr;
    directory.fd = -1;
}

#ifdef MORVELIS_HAVE_GETDENTS64

// getdents64 rather than readdir: no stream to allocate, and the descriptor
// stays the caller's alone.
names_read read_some_names(directory_handle &directory, const char *pattern, bool at_host_root,
                           listing_buffer &out, entries_block &block, bool *kinds_known, int *error)
{
    static_assert(alignof(entries_block) >= alignof(dirent64), "entries_block holds dirent64");
    bool every = matches_every_name(pattern);
    ssize_t got = getdents64(directory.fd, block.bytes, sizeof block.bytes);
    if (got < 0) {
        *error = errno;
        return names_read::failed;
    }
    if (got == 0)
        return names_read::end;
    for (ssize_t at = 0; at < got;) {
        const dirent64 *entry = reinterpret_cast<const dirent64 *>(block.bytes + at);
        at += entry->d_reclen;
        if (entry->d_type == DT_UNKNOWN)
            *kinds_known = false;
        std::uint8_t guessed = entry->d_type == DT_DIR ? attr_directory : 0;
        if (!add_if_kept(entry->d_name, guessed, pattern, every, at_host_root, out)) {
            *error = ENOMEM;
            return names_read::failed;
        }
    }
    return names_read::more;
}

#else

// The portable way: the host's directory stream over the descriptor, and
// no more names a read than one block of getdents64 would give (an entry
// takes 24 bytes there at the least), so that a listing grows by the same
// steps whichever way it is read.
names_read read_some_names(directory_handle &directory, const char *pattern, bool at_host_root,
                           listing_buffer &out, entries_block &, bool *kinds_known, int *error)
{
    *kinds_known = false;  // d_type is no part of POSIX
    constexpr std::size_t names_per_read = sizeof(entries_block::bytes) / 24;
    if (directory.stream == nullptr) {
        directory.stream = fdopendir(directory.fd);
        if (directory.stream == nullptr) {
            *error = errno;
            return names_read::failed;
        }
    }
    bool every = matches_every_name(pattern);
    for (std::size_t i = 0; i < names_per_read; ++i) {
        errno = 0;
        const dirent *entry = readdir(directory.stream);
        if (entry == nullptr) {
            if (errno == 0)
                return i == 0 ? names_read::end : names_read::more;
            *error = errno;
            return names_read::failed;
        }
        if (!add_if_kept(entry->d_name, 0, pattern, every, at_host_root, out)) {
            *error = ENOMEM;
            return names_read::failed;
        }
    }
    return names_read::more;
}

#endif

bool read_names(directory_handle &directory, const char *pattern, listing_buffer &out,
                entries_block &block, int *error)
{
    bool at_root = is_host_root(directory.fd);
    bool kinds_known = true;
    for (;;) {
        names_read step = read_some_names(directory, pattern, at_root, out, block, &kinds_known, error);
        if (step != names_read::more)
            return step == names_read::end;
    }
}

void read_status(int directory, listing_buffer &entries, std::size_t first, std::size_t last,
                 const std::atomic<bool> *abandoned)
{
    for (std::size_t i = first; i < last; ++i) {
        if (abandoned != nullptr && abandoned->load(std::memory_order_relaxed))
            return;
        struct stat status;
        if (fstatat(directory, entries.name(i), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only ENOENT says the entry is gone; with any other failure
            // it, or a whole subtree, would be left out unsaid.
            if (errno != ENOENT)
                entries.set_lost(i, search_error(errno));
            continue;
        }
        std::uint16_t date;
        std::uint16_t time;
        host_dos_time(status.st_mtime, &date, &time);
        entries.set(i, entry_attribute(status), date, time, status.st_size);
    }
}

int search_error(int host_error)
{
    switch (host_error) {
    case ENOENT:
        return search_no_directory;
    case ENOTDIR:
    case ELOOP:
        return search_not_directory;
    case ENAMETOOLONG:
        return search_too_long;
    case EACCES:
    case EPERM:
        return search_denied;
    default:
        return host_error;
    }
}
