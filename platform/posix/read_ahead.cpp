#include "platform/posix/read_ahead.h"

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <queue>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/posix/directory_read.h"
#include "platform/posix/local_time.h"
#include "platform/posix/resolve.h"

namespace {

enum class phase { queued, listing, ready, failed };

constexpr std::uint8_t attr_selected_by_mask =
    attr_hidden | attr_system | attr_volume | attr_directory;

}  // namespace

// Every field but `entries` is guarded by the one lock. `entries` belongs to
// the thread that lists the directory until its status shares go out, then
// each share to the thread that claimed it, then to the thread that
// finishes the last share, and once ready to the search that takes it.
struct directory {
    std::string dos;                   // the search's DOS path up to its last separator
    std::vector<std::uint32_t> order;  // place in depth-first order, for the workers
    directory *parent = nullptr;       // while it is still to be opened relative to it
    directory *listed_in = nullptr;    // whose `children` hold it, while they do
    std::size_t index_in_parent = 0;
    std::string name;  // in the parent
    int fd = -1;
    int refs = 0;
    phase state = phase::queued;
    bool cancelled = false;
    bool counted = false;  // in prepared_count and prepared_bytes
    std::size_t held_bytes = 0;
    listing_buffer entries;
    std::size_t shares = 0;
    std::size_t next_share = 0;
    std::size_t shares_left = 0;
    std::vector<directory *> children;  // read ahead, in order; null once taken or dropped
};

namespace {

struct later_in_walk {
    bool operator()(const directory *a, const directory *b) const { return a->order > b->order; }
};

using work_queue = std::priority_queue<directory *, std::vector<directory *>, later_in_walk>;

struct shared_state {
    std::mutex lock;
    std::condition_variable work;      // for the workers
    std::condition_variable progress;  // for the search waiting on a listing
    work_queue to_list;
    work_queue to_read;  // directories with status shares still unclaimed
    std::unordered_map<std::string, directory *> prepared;
    std::vector<std::thread> workers;
    unsigned sleeping = 0;  // workers waiting for work
    unsigned wakeups = 0;   // of them, those already called
    unsigned capped = 0;    // of them, those waiting for room to read ahead
    const directory *awaited = nullptr;  // what the walk waits for
    unsigned max_workers = 0;
    bool stopping = false;
    bool configured = false;
    std::size_t share_size = 512;
    std::size_t prepared_count = 0;
    std::size_t prepared_bytes = 0;
    std::size_t count_cap = 256;
    std::uint32_t unpredicted = 0;
    std::vector<directory *> open_searches;  // the walk's thread only
};

// Never destroyed: workers may still be waiting on it as the program exits.
shared_state &shared()
{
    static shared_state *state = new shared_state;
    return *state;
}

constexpr std::size_t bytes_cap = std::size_t{8} << 20;
constexpr unsigned workers_limit = 64;

using guard = std::unique_lock<std::mutex>;

// A hint to the processor that this thread is waiting in a loop.
inline void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// The walk's thread takes the lock many thousands of times, each for a
// moment, while workers hold it for moments too: sleeping on it would cost
// the walk a wake-up each time, so it spins a while first.
guard lock_for_walk(shared_state &s)
{
    for (int i = 0; i < 4000; ++i) {
        if (s.lock.try_lock())
            return guard(s.lock, std::adopt_lock);
        cpu_relax();
    }
    return guard(s.lock);
}

void release(shared_state &s, directory *d)
{
    while (d != nullptr && --d->refs == 0) {
        directory *parent = d->parent;
        if (d->fd >= 0)
            close(d->fd);
        delete d;
        d = parent;
    }
    (void)s;
}

void uncount(shared_state &s, directory *d)
{
    if (!d->counted)
        return;
    d->counted = false;
    --s.prepared_count;
    s.prepared_bytes -= d->held_bytes;
    d->held_bytes = 0;
    // Workers held back for room are called together once a quarter of it
    // is free again, not one by one: each call costs the walk a wake-up.
    if (s.capped > s.wakeups && s.prepared_count <= s.count_cap / 4 * 3 &&
        s.prepared_bytes <= bytes_cap / 4 * 3) {
        s.wakeups = s.capped;
        s.work.notify_all();
    }
}

// Drops a directory read ahead and everything read ahead below it.
void cancel(shared_state &s, directory *d)
{
    d->cancelled = true;
    auto found = s.prepared.find(d->dos);
    if (found != s.prepared.end() && found->second == d)
        s.prepared.erase(found);
    uncount(s, d);
    for (directory *child : d->children) {
        if (child != nullptr) {
            child->listed_in = nullptr;
            cancel(s, child);
        }
    }
    d->children.clear();
    release(s, d);
}

void work();

// Calls a waiting worker to new work, or starts one while there are fewer
// than allowed: no more threads than the work needs.
void call_worker(shared_state &s)
{
    if (s.sleeping > s.wakeups) {
        ++s.wakeups;
        s.work.notify_one();
        return;
    }
    if (s.workers.size() >= s.max_workers)
        return;
    try {
        s.workers.emplace_back(work);
    } catch (const std::system_error &) {
        // The searches do the work themselves.
    }
}

void queue_work(shared_state &s, work_queue &queue, directory *d)
{
    ++d->refs;
    queue.push(d);
    call_worker(s);
}

// Opens, reads and sorts the names of a directory read ahead; false when
// any of it fails, and the search then goes the ordinary way.
bool list_below(directory *d, int parent_fd)
{
    // Never through a link: one swapped in since the parent was listed.
    d->fd = openat(parent_fd, d->name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (d->fd < 0)
        return false;
    if (!read_names(d->fd, "*.*", d->entries))
        return false;
    d->entries.sort();
    return true;
}

std::size_t share_count(const shared_state &s, const directory *d)
{
    return (d->entries.size() + s.share_size - 1) / s.share_size;
}

void finish(shared_state &s, guard &held, directory *d);

// Sets out the status shares of a listed directory, or finishes it at once
// when it is empty.
void share_out(shared_state &s, guard &held, directory *d)
{
    d->shares = share_count(s, d);
    d->next_share = 0;
    d->shares_left = d->shares;
    if (d->shares == 0) {
        finish(s, held, d);
        return;
    }
    if (s.max_workers > 0 && !d->cancelled)
        queue_work(s, s.to_read, d);
}

// Claims and reads one share of `d`; false when none is left to claim.
bool read_one_share(shared_state &s, guard &held, directory *d)
{
    if (d->next_share == d->shares)
        return false;
    std::size_t share = d->next_share++;
    if (d->next_share < d->shares && !d->cancelled && s.max_workers > 0)
        queue_work(s, s.to_read, d);
    bool skip = d->cancelled;
    std::size_t first = share * s.share_size;
    std::size_t last = first + s.share_size;
    if (last > d->entries.size())
        last = d->entries.size();
    bool shared_out = d->shares > 1;
    ++d->refs;
    held.unlock();
    if (!skip) {
        // Threads that look names up through one descriptor contend for
        // its reference count in the kernel; a share of a big directory
        // is read through a descriptor of its own.
        int own = shared_out ? openat(d->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        read_status(own >= 0 ? own : d->fd, d->entries, first, last);
        if (own >= 0)
            close(own);
    }
    held.lock();
    if (--d->shares_left == 0)
        finish(s, held, d);
    release(s, d);
    return true;
}

// The last share is in: drop what could not be read and queue the
// subdirectories for reading ahead.
void finish(shared_state &s, guard &held, directory *d)
{
    bool predict = !d->cancelled && s.max_workers > 0;
    held.unlock();
    d->entries.remove_unset_and(0);
    std::vector<std::size_t> below;
    if (predict) {
        for (std::size_t i = 0; i < d->entries.size(); ++i) {
            // The walk enters no name that begins with a dot. A name with
            // a backslash in it is no one component of a DOS path: the path
            // the walk would give it names another directory.
            const listing_buffer::entry &e = d->entries.at(i);
            const char *name = d->entries.name(i);
            if (e.attribute == attr_directory && name[0] != '.' &&
                std::strchr(name, '\\') == nullptr)
                below.push_back(i);
        }
    }
    std::size_t bytes = d->entries.bytes();
    held.lock();
    if (d->counted) {
        d->held_bytes = bytes;
        s.prepared_bytes += bytes;
    }
    d->state = phase::ready;
    if (!d->cancelled) {
        for (std::size_t i : below) {
            const char *name = d->entries.name(i);
            std::string dos = d->dos + name + '\\';
            if (s.prepared.count(dos) != 0)
                continue;
            directory *child = new directory;
            child->dos = std::move(dos);
            child->order = d->order;
            child->order.push_back(static_cast<std::uint32_t>(i));
            child->parent = d;
            child->listed_in = d;
            ++d->refs;
            child->index_in_parent = d->children.size();
            child->name = name;
            child->refs = 1;
            d->children.push_back(child);
            s.prepared.emplace(child->dos, child);
            queue_work(s, s.to_list, child);
        }
    }
    if (s.awaited == d)
        s.progress.notify_all();
}

void fail(shared_state &s, directory *d)
{
    d->state = phase::failed;
    if (s.awaited == d)
        s.progress.notify_all();
}

// Lists a queued directory on this thread, relative to its parent.
void list_queued(shared_state &s, guard &held, directory *d)
{
    d->state = phase::listing;
    directory *parent = d->parent;
    ++d->refs;
    held.unlock();
    bool listed = list_below(d, parent->fd);
    held.lock();
    d->parent = nullptr;
    release(s, parent);
    if (listed)
        share_out(s, held, d);
    else
        fail(s, d);
    release(s, d);
}

bool has_room(const shared_state &s)
{
    return s.prepared_count < s.count_cap && s.prepared_bytes < bytes_cap;
}

void work()
{
    pthread_setname_np(pthread_self(), "morvelis-read");
    shared_state &s = shared();
    guard held(s.lock);
    for (;;) {
        if (s.stopping)
            return;
        if (!s.to_read.empty()) {
            directory *d = s.to_read.top();
            s.to_read.pop();
            read_one_share(s, held, d);
            release(s, d);
            continue;
        }
        if (!s.to_list.empty() && has_room(s)) {
            directory *d = s.to_list.top();
            s.to_list.pop();
            if (d->state == phase::queued && !d->cancelled) {
                d->counted = true;
                ++s.prepared_count;
                list_queued(s, held, d);
            }
            release(s, d);
            continue;
        }
        bool waits_for_room = !s.to_list.empty();
        ++s.sleeping;
        s.capped += waits_for_room ? 1 : 0;
        s.work.wait(held);
        s.capped -= waits_for_room ? 1 : 0;
        --s.sleeping;
        if (s.wakeups > 0)
            --s.wakeups;
    }
}

unsigned usable_cpus()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

unsigned workers_from_environment()
{
    const char *text = std::getenv("MORVELIS_THREADS");
    if (text != nullptr && *text != '\0') {
        char *end = nullptr;
        long n = std::strtol(text, &end, 10);
        if (*end == '\0' && n >= 0)
            return n > static_cast<long>(workers_limit) ? workers_limit : static_cast<unsigned>(n);
    }
    unsigned cpus = usable_cpus();
    return cpus > workers_limit ? workers_limit : cpus;
}

// A prepared listing holds its directory open, so their number stays well
// within the descriptors the program may have.
std::size_t count_cap_for_descriptors()
{
    struct rlimit limit;
    std::size_t cap = 256;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        std::size_t room = limit.rlim_cur > 128 ? (limit.rlim_cur - 128) / 2 : 0;
        if (room < cap)
            cap = room;
    }
    return cap;
}

void configure(shared_state &s, guard &held, unsigned workers, std::size_t share_size)
{
    s.stopping = true;
    s.work.notify_all();
    std::vector<std::thread> stopped;
    stopped.swap(s.workers);
    held.unlock();
    for (std::thread &t : stopped)
        t.join();
    held.lock();
    s.stopping = false;
    s.sleeping = 0;
    s.wakeups = 0;
    s.max_workers = workers <= 1 ? 0 : workers;
    s.share_size = share_size == 0 ? 1 : share_size;
    s.count_cap = count_cap_for_descriptors();
    if (s.count_cap == 0)
        s.max_workers = 0;
    s.configured = true;
}

// Where the last component of a DOS pattern starts, as the resolver finds it.
const char *last_component(const char *pattern)
{
    const char *p = pattern[0] != '\0' && pattern[1] == ':' ? pattern + 2 : pattern;
    const char *last = p;
    for (; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/')
            last = p + 1;
    }
    return last;
}

// Waits for a directory being listed, reading its status shares meanwhile.
void wait_until_listed(shared_state &s, guard &held, directory *d)
{
    while (d->state == phase::listing) {
        if (read_one_share(s, held, d))
            continue;
        s.awaited = d;
        s.progress.wait(held);
        s.awaited = nullptr;
    }
}

// The listing prepared for `dos`, taken from the read-ahead; nullptr when
// there is none or it could not be made.
directory *take_prepared(shared_state &s, const std::string &dos)
{
    guard held = lock_for_walk(s);
    auto found = s.prepared.find(dos);
    if (found == s.prepared.end())
        return nullptr;
    directory *d = found->second;
    s.prepared.erase(found);
    directory *owner = d->listed_in;
    if (owner != nullptr) {
        d->listed_in = nullptr;
        owner->children[d->index_in_parent] = nullptr;
        // The walk has gone past every subdirectory before this one.
        for (std::size_t i = 0; i < d->index_in_parent; ++i) {
            directory *passed = owner->children[i];
            if (passed != nullptr) {
                owner->children[i] = nullptr;
                passed->listed_in = nullptr;
                cancel(s, passed);
            }
        }
    }
    if (d->state == phase::queued)
        list_queued(s, held, d);
    wait_until_listed(s, held, d);
    uncount(s, d);
    if (d->state == phase::failed) {
        cancel(s, d);
        return nullptr;
    }
    return d;
}

// Opens the directory of `pattern`, relative to an open search's directory
// where the pattern continues that search's path.
int open_directory_of(shared_state &s, const char *pattern, const char **last)
{
    for (auto it = s.open_searches.rbegin(); it != s.open_searches.rend(); ++it) {
        const directory *open = *it;
        std::size_t length = open->dos.size();
        if (open->fd < 0 || length == 0 || (open->dos.back() != '\\' && open->dos.back() != '/'))
            continue;
        if (std::strncmp(pattern, open->dos.c_str(), length) == 0)
            return open_search_directory_below(open->fd, pattern + length, last);
    }
    return open_search_directory(pattern, last);
}

// Lists on this thread a directory that was not read ahead, its status
// shared out among the workers when it is big.
directory *list_here(shared_state &s, const char *pattern)
{
    const char *last = nullptr;
    int fd = open_directory_of(s, pattern, &last);
    if (fd < 0)
        return nullptr;
    directory *d = new directory;
    d->fd = fd;
    d->refs = 1;
    d->dos.assign(pattern, static_cast<std::size_t>(last - pattern));
    if (!read_names(fd, last, d->entries)) {
        guard held(s.lock);
        release(s, d);
        return nullptr;
    }
    d->entries.sort();
    guard held(s.lock);
    // Before every listing read ahead so far: the walk needs this one's
    // subdirectories first.
    d->order.push_back(UINT32_MAX - ++s.unpredicted);
    d->state = phase::listing;
    share_out(s, held, d);
    wait_until_listed(s, held, d);
    return d;
}

}  // namespace

directory *search_directory(const char *pattern, std::uint8_t mask)
{
    shared_state &s = shared();
    // Only this thread configures, so it may look without the lock.
    if (!s.configured) {
        guard held(s.lock);
        configure(s, held, workers_from_environment(), s.share_size);
    }
    host_zone_check();
    directory *d = nullptr;
    const char *last = last_component(pattern);
    if (s.max_workers > 0 && !s.open_searches.empty() && matches_every_name(last))
        d = take_prepared(s, std::string(pattern, static_cast<std::size_t>(last - pattern)));
    if (d == nullptr)
        d = list_here(s, pattern);
    if (d == nullptr)
        return nullptr;
    d->entries.remove_unset_and(attr_selected_by_mask & ~mask);
    s.open_searches.push_back(d);
    return d;
}

listing_buffer &entries_of(directory *searched) { return searched->entries; }

void search_ended(directory *searched)
{
    shared_state &s = shared();
    for (auto it = s.open_searches.rbegin(); it != s.open_searches.rend(); ++it) {
        if (*it == searched) {
            s.open_searches.erase(std::next(it).base());
            break;
        }
    }
    guard held = lock_for_walk(s);
    cancel(s, searched);
}

void read_ahead_configure(unsigned workers, std::size_t segment)
{
    shared_state &s = shared();
    guard held(s.lock);
    configure(s, held, workers, segment);
}
