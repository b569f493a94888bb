// floor2: the single-threaded floor.  Depth-first walk in strcmp order,
// readdir, fstatat relative to the directory's descriptor, one report line
// per file, one big output buffer.  What one thread doing the report's work
// with plain syscalls costs; morvelis with one worker should come near it.
//
// Usage: floor2 DIR      (prints the file lines and totals morvelis-us
//                         prints for the argument DIR/)
#include "floor_common.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace floor_common;

struct entry {
    uint32_t name;  // offset into the level's name arena
    unsigned char type;
};

// One arena and entry list per depth, reused, so the walk allocates only
// while a level sees a bigger directory than before.
struct level {
    std::vector<char> names;
    std::vector<entry> entries;
};

std::vector<level> levels;
out_buffer out;
int64_t file_count = 0, total_size = 0;
char path[4096];

void walk(int dfd, size_t plen, int depth) {
    DIR* d = fdopendir(dfd);
    if (!d) {
        close(dfd);
        return;
    }
    if (levels.size() <= size_t(depth)) levels.resize(size_t(depth) + 1);
    level& lv = levels[size_t(depth)];
    lv.names.clear();
    lv.entries.clear();
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;  // dot names are never reported
        size_t n = std::strlen(e->d_name) + 1;
        lv.entries.push_back({uint32_t(lv.names.size()), e->d_type});
        lv.names.insert(lv.names.end(), e->d_name, e->d_name + n);
    }
    const char* base = lv.names.data();
    std::sort(lv.entries.begin(), lv.entries.end(),
              [base](const entry& a, const entry& b) { return std::strcmp(base + a.name, base + b.name) < 0; });

    bool closed = plen && (path[plen - 1] == '\\' || path[plen - 1] == '/');
    size_t stem = plen + (closed ? 0 : 1);
    if (!closed) path[plen] = '\\';

    // Index, not iterator: a deeper level may grow `levels` and move `lv`.
    size_t count = lv.entries.size();
    for (size_t i = 0; i < count; ++i) {
        level& me = levels[size_t(depth)];
        const char* name = me.names.data() + me.entries[i].name;
        unsigned char type = me.entries[i].type;
        size_t nlen = std::strlen(name);
        struct stat st;
        bool is_dir = type == DT_DIR;
        bool have_stat = false;
        if (type == DT_UNKNOWN) {
            if (fstatat(dirfd(d), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            have_stat = true;
            is_dir = S_ISDIR(st.st_mode);
        }
        std::memcpy(path + stem, name, nlen + 1);
        if (is_dir) {
            int cfd = openat(dirfd(d), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (cfd >= 0) walk(cfd, stem + nlen, depth + 1);
            continue;
        }
        if (!have_stat && fstatat(dirfd(d), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) continue;  // replaced by a directory since the listing
        char* p = out.room(128);
        out.len += file_line(p, path, stem + nlen, depth, st.st_mtime, int64_t(st.st_size));
        ++file_count;
        total_size += int64_t(st.st_size);
    }
    closedir(d);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor2 DIR\n");
        return 2;
    }
    tzset();
    std::string root = dos_root(argv[1]);
    std::memcpy(path, root.data(), root.size() + 1);
    int fd = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    walk(fd, root.size(), 0);
    char* p = out.room(256);
    out.len += totals(p, file_count, total_size);
    out.flush();
    return 0;
}
