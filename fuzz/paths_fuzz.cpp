// split_path on arbitrary bytes, then merge_path on its parts: no read or
// write past any buffer (each part, the input and each merge get a heap
// buffer of exactly their size), flags that agree with the parts, only the
// first 80 characters after the leading blanks considered, and a merge whose
// parts merge back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "paths/paths.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct parts {
    std::unique_ptr<char[]> drive{new char[drive_size]};
    std::unique_ptr<char[]> directory{new char[directory_size]};
    std::unique_ptr<char[]> name{new char[name_size]};
    std::unique_ptr<char[]> extension{new char[extension_size]};
    unsigned flags = 0;
};

bool has_wildcard(const char *text) { return std::strpbrk(text, "*?") != nullptr; }
bool has_separator(const char *text) { return std::strpbrk(text, "\\/") != nullptr; }

bool same_parts(const parts &a, const parts &b)
{
    return a.flags == b.flags && std::strcmp(a.drive.get(), b.drive.get()) == 0 &&
           std::strcmp(a.directory.get(), b.directory.get()) == 0 &&
           std::strcmp(a.name.get(), b.name.get()) == 0 &&
           std::strcmp(a.extension.get(), b.extension.get()) == 0;
}

void split_checked(const char *path, parts *p)
{
    std::memset(p->drive.get(), 'x', drive_size);
    std::memset(p->directory.get(), 'x', directory_size);
    std::memset(p->name.get(), 'x', name_size);
    std::memset(p->extension.get(), 'x', extension_size);
    p->flags = split_path(path, p->drive.get(), p->directory.get(), p->name.get(), p->extension.get());
    check(p->flags <= 0x1F);
    check(std::strlen(p->drive.get()) == ((p->flags & split_drive) != 0 ? 2 : 0));
    check(p->drive.get()[0] == '\0' || p->drive.get()[1] == ':');
    check((p->directory.get()[0] != '\0') == ((p->flags & split_directory) != 0));
    check((p->name.get()[0] != '\0') == ((p->flags & split_filename) != 0));
    check((p->extension.get()[0] != '\0') == ((p->flags & split_extension) != 0));
    check(p->extension.get()[0] == '\0' || p->extension.get()[0] == '.');
    check(std::strchr(p->extension.get() + (p->extension.get()[0] != '\0' ? 1 : 0), '.') == nullptr);
    check(!has_separator(p->name.get()) && !has_separator(p->extension.get()));
    if (has_wildcard(p->name.get()) || has_wildcard(p->extension.get()))
        check((p->flags & split_wildcards) != 0);
    // Where there is no last component, nothing can hold a wildcard.
    if ((p->flags & (split_filename | split_extension)) == 0)
        check((p->flags & split_wildcards) == 0);

    // Each part may be asked for alone and comes out the same.
    char alone[directory_size];
    split_path(path, nullptr, alone, nullptr, nullptr);
    check(std::strcmp(alone, p->directory.get()) == 0);
}

// Merges into a buffer of exactly the size the result needs, and checks
// that one byte less is refused with an empty result, and no bytes at all
// with nothing written.
std::string merged(const parts &p)
{
    char wide[4 * path_size];
    check(merge_path(wide, sizeof wide, p.drive.get(), p.directory.get(), p.name.get(), p.extension.get()));
    std::size_t length = std::strlen(wide);
    std::unique_ptr<char[]> exact(new char[length + 1]);
    check(merge_path(exact.get(), length + 1, p.drive.get(), p.directory.get(), p.name.get(),
                     p.extension.get()));
    check(std::strcmp(exact.get(), wide) == 0);
    char guard = 'g';
    check(!merge_path(&guard, 0, p.drive.get(), p.directory.get(), p.name.get(), p.extension.get()));
    check(guard == 'g');
    std::unique_ptr<char[]> short_by_one(new char[length]);
    if (length > 0) {
        check(!merge_path(short_by_one.get(), length, p.drive.get(), p.directory.get(), p.name.get(),
                          p.extension.get()));
        check(short_by_one[0] == '\0');
    }
    return wide;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Exactly the input and its terminator, so that reading one byte too far is caught.
    std::unique_ptr<char[]> path(new char[size + 1]);
    std::memcpy(path.get(), data, size);
    path[size] = '\0';

    parts first;
    split_checked(path.get(), &first);

    // Leading blanks are dropped and only 80 characters after them count.
    const char *after_blanks = path.get() + std::strspn(path.get(), " ");
    std::string considered(after_blanks, strnlen(after_blanks, path_size));
    parts prefix;
    split_checked(considered.c_str(), &prefix);
    check(same_parts(first, prefix));
    std::size_t whole_directory = directory_length(considered.c_str());
    check(std::strlen(first.directory.get()) ==
          (whole_directory < directory_size - 1 ? whole_directory : directory_size - 1));

    // A directory cut to its 65 characters has lost its closing separator,
    // which the merge puts back: only then may the merge take all 80
    // characters (the program refuses such a path before it merges).
    std::string once = merged(first);
    check(once.size() < path_size || (whole_directory > directory_size - 1 && once.size() == path_size));

    // Nothing is cut a second time: the parts and the merge stay as they are,
    // and the wildcard flag now says exactly what the parts hold.
    parts second;
    split_checked(once.c_str(), &second);
    check((second.flags & ~split_wildcards) == (first.flags & ~split_wildcards));
    check(((second.flags & split_wildcards) != 0) ==
          (has_wildcard(first.name.get()) || has_wildcard(first.extension.get())));
    check(std::strcmp(second.drive.get(), first.drive.get()) == 0);
    check(std::strcmp(second.name.get(), first.name.get()) == 0);
    check(std::strcmp(second.extension.get(), first.extension.get()) == 0);
    check(merged(second) == once);
    return 0;
}
