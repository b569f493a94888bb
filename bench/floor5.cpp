// floor5: the parallel in-order floor.  Worker threads list directories and
// stat and format their files ahead of the output; a big directory's entries
// are split into segments that different workers stat; the main thread writes
// everything in the same depth-first, strcmp order as floor2, byte for byte.
// Workers always take the pending task that comes first in output order, and
// stop taking new work while more than a bounded amount of prepared text waits
// (except the task the writer waits for), so memory stays bounded.
//
// Usage: floor5 [-j WORKERS] [-s SEGMENT] DIR
//   WORKERS defaults to the CPUs this process may run on (taskset counts).
#include "floor_common.h"

#include <algorithm>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <queue>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using namespace floor_common;

size_t segment_size = 1024;
constexpr size_t prepared_cap = size_t(16) << 20;  // bytes of text waiting for the writer

struct node;

struct piece {
    std::string text;      // lines before `child`
    node* child = nullptr;  // a subdirectory's whole output, or none
};

struct segment {
    size_t first = 0, last = 0;  // entry range
    std::vector<piece> pieces;
    int64_t count = 0, bytes = 0;
    bool done = false;
};

struct entry {
    uint32_t name;
    unsigned char type;
};

struct node {
    std::string host;  // host path, for open
    std::string dos;   // path as printed, without a closing separator
    int depth = 0;
    std::vector<uint32_t> key;  // position in output order
    int fd = -1;
    std::vector<char> names;
    std::vector<entry> entries;
    std::vector<segment> segs;
    int segs_left = 0;  // guarded by mu; the last one closes fd and frees names
    bool listed = false;
};

struct task {
    node* n;
    int seg;  // -1: list the directory
    std::vector<uint32_t> key;
};

struct later {
    bool operator()(const task& a, const task& b) const { return a.key > b.key; }
};

std::mutex mu;
std::condition_variable work_cv, writer_cv;
std::priority_queue<task, std::vector<task>, later> queue;
size_t prepared = 0;
const void* wanted = nullptr;  // node or segment the writer waits for
int capped_waiters = 0;
bool stopping = false;

void push(task t) {
    std::lock_guard<std::mutex> g(mu);
    queue.push(std::move(t));
    work_cv.notify_one();
}

void run_segment(node* n, size_t si) {
    segment& s = n->segs[si];
    std::string dos = n->dos;
    if (dos.back() != '\\' && dos.back() != '/') dos += '\\';
    size_t stem = dos.size();
    std::string path = dos;
    piece cur;
    cur.text.reserve((s.last - s.first) * 80);
    char line[128];
    for (size_t i = s.first; i < s.last; ++i) {
        const char* name = n->names.data() + n->entries[i].name;
        unsigned char type = n->entries[i].type;
        struct stat st;
        bool is_dir = type == DT_DIR, have_stat = false;
        if (type == DT_UNKNOWN) {
            if (fstatat(n->fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            have_stat = true;
            is_dir = S_ISDIR(st.st_mode);
        }
        path.resize(stem);
        path += name;
        if (is_dir) {
            node* c = new node;
            c->host = n->host + "/" + name;
            c->dos = path;
            c->depth = n->depth + 1;
            c->key = n->key;
            c->key.push_back(uint32_t(i));
            cur.child = c;
            s.pieces.push_back(std::move(cur));
            cur = piece();
            push({c, -1, c->key});
            continue;
        }
        if (!have_stat && fstatat(n->fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) continue;
        size_t len = file_line(line, path.data(), path.size(), n->depth, st.st_mtime, int64_t(st.st_size));
        cur.text.append(line, len);
        ++s.count;
        s.bytes += int64_t(st.st_size);
    }
    if (!cur.text.empty()) s.pieces.push_back(std::move(cur));
    size_t bytes = 0;
    for (const piece& p : s.pieces) bytes += p.text.size();

    std::lock_guard<std::mutex> g(mu);
    prepared += bytes;
    s.done = true;
    if (--n->segs_left == 0) {
        close(n->fd);
        n->fd = -1;
        std::vector<char>().swap(n->names);
        std::vector<entry>().swap(n->entries);
    }
    writer_cv.notify_one();
}

void run_listing(node* n) {
    n->fd = open(n->host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* d = n->fd >= 0 ? fdopendir(dup(n->fd)) : nullptr;
    if (d) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            size_t len = std::strlen(e->d_name) + 1;
            n->entries.push_back({uint32_t(n->names.size()), e->d_type});
            n->names.insert(n->names.end(), e->d_name, e->d_name + len);
        }
        closedir(d);
        const char* base = n->names.data();
        std::sort(n->entries.begin(), n->entries.end(),
                  [base](const entry& a, const entry& b) { return std::strcmp(base + a.name, base + b.name) < 0; });
    }
    size_t count = n->entries.size();
    size_t nsegs = std::max<size_t>(1, (count + segment_size - 1) / segment_size);
    n->segs.resize(nsegs);
    for (size_t i = 0; i < nsegs; ++i) {
        n->segs[i].first = i * segment_size;
        n->segs[i].last = std::min(count, (i + 1) * segment_size);
    }
    {
        std::lock_guard<std::mutex> g(mu);
        n->segs_left = int(nsegs);
        n->listed = true;
        for (size_t i = 1; i < nsegs; ++i) {
            std::vector<uint32_t> k = n->key;
            k.push_back(uint32_t(n->segs[i].first));
            queue.push({n, int(i), std::move(k)});
        }
        if (nsegs > 1) work_cv.notify_all();
        writer_cv.notify_one();
    }
    run_segment(n, 0);  // the first segment is needed first: no hand-off
}

void worker() {
    for (;;) {
        task t;
        {
            std::unique_lock<std::mutex> lk(mu);
            for (;;) {
                if (stopping) return;
                if (!queue.empty()) {
                    const task& top = queue.top();
                    const void* id = top.seg < 0 ? static_cast<const void*>(top.n)
                                                 : static_cast<const void*>(&top.n->segs[size_t(top.seg)]);
                    if (prepared < prepared_cap || id == wanted) break;
                }
                ++capped_waiters;
                work_cv.wait(lk);
                --capped_waiters;
            }
            t = queue.top();
            queue.pop();
        }
        if (t.seg < 0)
            run_listing(t.n);
        else
            run_segment(t.n, size_t(t.seg));
    }
}

out_buffer out;
int64_t file_count = 0, total_size = 0;

void wait_for(const void* id, const bool& flag) {
    std::unique_lock<std::mutex> lk(mu);
    if (flag) return;
    wanted = id;
    if (capped_waiters) work_cv.notify_all();
    writer_cv.wait(lk, [&] { return flag; });
    wanted = nullptr;
}

void emit(node* n) {
    wait_for(n, n->listed);
    for (segment& s : n->segs) {
        wait_for(&s, s.done);
        size_t bytes = 0;
        for (piece& p : s.pieces) {
            out.append(p.text.data(), p.text.size());
            bytes += p.text.size();
            std::string().swap(p.text);
            if (p.child) emit(p.child);
        }
        file_count += s.count;
        total_size += s.bytes;
        std::vector<piece>().swap(s.pieces);
        std::lock_guard<std::mutex> g(mu);
        prepared -= bytes;
        if (capped_waiters) work_cv.notify_all();
    }
    delete n;
}

unsigned usable_cpus() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return unsigned(CPU_COUNT(&set));
    unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned workers = usable_cpus();
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (!std::strcmp(argv[i], "-j"))
            workers = unsigned(std::max(1, std::atoi(argv[i + 1])));
        else if (!std::strcmp(argv[i], "-s"))
            segment_size = size_t(std::max(1, std::atoi(argv[i + 1])));
        else
            break;
    }
    if (i + 1 != argc) {
        std::fprintf(stderr, "usage: floor5 [-j WORKERS] [-s SEGMENT] DIR\n");
        return 2;
    }
    tzset();
    node* root = new node;
    root->host = argv[i];
    std::string dos = dos_root(argv[i]);
    root->dos = dos;
    queue.push({root, -1, {}});
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) pool.emplace_back(worker);
    emit(root);
    {
        std::lock_guard<std::mutex> g(mu);
        stopping = true;
        work_cv.notify_all();
    }
    for (std::thread& t : pool) t.join();
    char* p = out.room(256);
    out.len += totals(p, file_count, total_size);
    out.flush();
    return 0;
}
