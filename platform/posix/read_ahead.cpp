#include "platform/posix/read_ahead.h"

// The lock discipline.
//
// One mutex, shared().lock, guards everything the threads share: every
// field of shared_state but open_searches (the walk's thread's alone), and
// the fields of each listed_directory under "guarded by the lock". Every
// function here is of one of two kinds, and none drops a lock its caller
// holds:
// - called with the lock held (it takes `const guard &`, or is called only
//   from one that does) and holding it throughout;
// - called without it, taking it itself for moments around its own updates:
//   the entry points, work, and the steps they run between the moments
//   (list_ahead, read_share, read_shares, finish, await_listing,
//   take_prepared, list_here, step_back, stop_workers,
//   finish_unclaimed_shares, configure).
// Three wait, and the waiting releases the lock meanwhile: next_task, where
// a worker waits on `work` for a task or for room; wait_for_progress, where
// the walk waits on `progress` for a listing that a worker is making; and
// stop_workers, which joins the workers without the lock. Their callers read
// the state afresh after them. No worker ever waits for the walk, and the
// walk waits only for what a worker has claimed (a listing it is reading, a
// share), which goes on to its end without anything more: nothing waits in
// a circle.
//
// Between the moments a thread touches only what it has claimed under the
// lock: the thread that claims a queued listing (state `listing`) owns its
// `directory` and `entries`; once its status shares are set out (`sharing`), each
// share's range of entries belongs to the thread that claimed it and the
// descriptor is only read; the thread that completes the last share owns
// the whole listing again until it publishes it (`ready`), and from then on
// only the walk's thread touches it. A listing is kept alive by the owned
// references (listing_ref) of its parent's children, the queues, the open
// searches and any thread working on it; it is freed with the last of them.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/listing.h"
#include "platform/posix/directory_read.h"
#include "platform/posix/local_time.h"
#include "platform/posix/resolve.h"
#include "platform/posix/worker_thread.h"

namespace {

enum class phase { queued, listing, sharing, ready, failed };

constexpr std::uint8_t attr_selected_by_mask =
    attr_hidden | attr_system | attr_volume | attr_directory;

constexpr std::size_t default_bytes_bound = std::size_t{8} << 20;
// Listings read ahead and not yet taken, at most: enough for every worker
// to keep busy, and no further ahead of the walk than that (a reader that
// goes away after a few lines finds little read for nothing).
constexpr unsigned listings_bound = 256;
constexpr unsigned workers_limit = 64;
// What the walk may need open besides the read-ahead's: the standard
// streams, the directory a search starts from, the one it is listing, the
// second that a lookup without case reads, the zone file, and some spare.
constexpr unsigned descriptors_for_walk = 10;
// The longest DOS pattern a search is given: a subdirectory whose search
// would be longer is never searched, so it is not read ahead.
constexpr std::size_t longest_pattern = 79;

// The directory that the paths of listings below it are resolved from: the
// one a search by a full path opened. Closed with the last listing that
// uses it.
struct anchor_directory {
    directory_handle directory;
    explicit anchor_directory(int descriptor) { directory.fd = descriptor; }
    anchor_directory(const anchor_directory &) = delete;
    anchor_directory &operator=(const anchor_directory &) = delete;
    ~anchor_directory() { close_directory(directory); }
};

struct listed_directory;
using listing_ref = std::shared_ptr<listed_directory>;

// Bytes of the read-ahead's listings that are not their entries, counted
// as they are made and freed wherever that happens.
std::atomic<std::size_t> shell_bytes{0};

// One directory listed or to be listed, for one search.
struct listed_directory {
    // Set before it is shared, then only read.
    std::string dos;  // the search's DOS path up to its last separator
    std::shared_ptr<anchor_directory> anchor;
    std::size_t anchor_length = 0;  // how much of `dos` the anchor stands for
    std::vector<std::uint32_t> order;  // its place in depth-first order
    std::size_t shell = 0;  // counted in shell_bytes

    // Guarded by the lock.
    phase state = phase::queued;
    bool dropped = false;  // no search will take it: stop, and free it
    bool taken = false;    // a search has it: outside the read-ahead's bounds
    std::size_t charged = 0;      // bytes of `entries` in listing_bytes
    bool counted = false;         // one of listings_held
    bool holds_descriptor = false;  // `directory` is one of descriptors_held
    std::size_t shares = 0;
    std::size_t next_share = 0;
    std::size_t shares_left = 0;
    std::vector<listing_ref> children;  // read ahead, in the order of their names
    std::size_t passed = 0;  // the children before it are gone

    // As the discipline says.
    directory_handle directory;  // what it is read through; the anchor's own
    bool fd_is_anchor = false;   // where it is the anchor, which holds it
    listing_buffer entries;

    ~listed_directory()
    {
        if (!fd_is_anchor)
            close_directory(directory);
        shell_bytes.fetch_sub(shell, std::memory_order_relaxed);
    }
};

struct open_search_entry {
    int handle;
    listing_ref listing;
};

struct shared_state {
    std::mutex lock;
    std::condition_variable work;      // workers wait here for a task or for room
    std::condition_variable progress;  // the walk waits here
    std::vector<listing_ref> to_list;  // a heap: first in walk order on top
    std::vector<listing_ref> to_read;  // a heap of listings with shares unclaimed
    worker_thread threads[workers_limit];
    unsigned running = 0;
    unsigned sleeping = 0;  // workers waiting in next_task
    unsigned wakeups = 0;   // of them, those already called
    unsigned capped = 0;    // of them, those waiting for room
    const listed_directory *awaited = nullptr;  // what the walk waits for
    unsigned max_workers = 0;
    bool stopping = false;
    bool configured = false;
    std::size_t share_size = 512;  // set only while no worker runs
    std::size_t listing_bytes = 0;  // entries of listings read ahead and not taken
    unsigned listings_held = 0;     // those listings
    std::size_t bytes_bound = default_bytes_bound;
    unsigned descriptors_held = 0;
    unsigned descriptors_bound = 0;
    std::uint32_t unpredicted = 0;
    // The tests' bounds, for the next configuration.
    read_ahead_bounds test_bounds{SIZE_MAX, UINT_MAX, UINT_MAX};
    unsigned threads_bound = UINT_MAX;
    read_ahead_peaks peaks{};
    // The walk's thread only: the open searches, innermost last.
    std::vector<open_search_entry> open_searches;
};

// Never destroyed: workers may still be waiting on it as the program exits.
shared_state &shared()
{
    static shared_state *state = new shared_state;
    return *state;
}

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

// The walk's own buffer for reading entries: no room for it on the stack.
entries_block &walk_block()
{
    static entries_block block;
    return block;
}

// --- bounds (all with the lock held) -----------------------------------------

std::size_t bytes_held(const shared_state &s)
{
    return s.listing_bytes + shell_bytes.load(std::memory_order_relaxed);
}

bool reading_ahead(const shared_state &s)
{
    return s.max_workers > 0 && s.bytes_bound > 0 && s.descriptors_bound > 0;
}

// What a listing read ahead is counted as until it outgrows it: room for
// its first reads, so that a small one is counted once, when it is done.
constexpr std::size_t start_room = 2 * sizeof(entries_block);

// Room to start one more listing: a descriptor and its first reads.
bool room_to_list(const shared_state &s)
{
    return s.listings_held < listings_bound && s.descriptors_held < s.descriptors_bound &&
           bytes_held(s) + start_room <= s.bytes_bound;
}

void note_peaks(shared_state &s)
{
    std::size_t bytes = bytes_held(s);
    if (bytes > s.peaks.bytes)
        s.peaks.bytes = bytes;
    if (s.descriptors_held > s.peaks.descriptors)
        s.peaks.descriptors = s.descriptors_held;
}

// Wakes one of the workers held back for room, if one is asleep and not
// called already.
bool call_capped_worker(shared_state &s, const guard &)
{
    if (s.capped <= s.wakeups)
        return false;
    ++s.wakeups;
    s.work.notify_one();
    return true;
}

// Something the read-ahead held is free again. Workers held back for room
// are called once a quarter of it is free, not at each listing taken, and
// only one of them here: each wake-up costs the thread that calls it, most
// often the walk's, so the worker called calls the next (next_task).
void room_freed(shared_state &s, const guard &held)
{
    if (s.descriptors_held < s.descriptors_bound && s.listings_held <= listings_bound / 4 * 3 &&
        bytes_held(s) <= s.bytes_bound / 4 * 3)
        call_capped_worker(s, held);
}

bool take_descriptor(shared_state &s, const guard &)
{
    if (s.descriptors_held >= s.descriptors_bound)
        return false;
    ++s.descriptors_held;
    note_peaks(s);
    return true;
}

void give_back_descriptor(shared_state &s, const guard &held)
{
    --s.descriptors_held;
    room_freed(s, held);
}

// Counts the entries of `d` as they are now, or as `at_least`; false when
// they took more than the bound allows, or would at their next growth.
bool charge(shared_state &s, const guard &held, listed_directory &d, std::size_t at_least = 0)
{
    if (d.taken)
        return true;
    std::size_t now = std::max(d.entries.bytes(), at_least);
    s.listing_bytes = s.listing_bytes - d.charged + now;
    d.charged = now;
    note_peaks(s);
    (void)held;
    // A buffer grows by doubling, and the old one is freed only once the
    // new one is filled.
    return bytes_held(s) + d.charged + 2 * sizeof(entries_block) <= s.bytes_bound;
}

void uncharge(shared_state &s, const guard &held, listed_directory &d)
{
    s.listing_bytes -= d.charged;
    d.charged = 0;
    if (d.counted) {
        d.counted = false;
        --s.listings_held;
    }
    room_freed(s, held);
}

// --- queues and workers --------------------------------------------------------

bool later_in_walk(const listing_ref &a, const listing_ref &b) { return a->order > b->order; }

// False, with nothing queued, when the queue cannot grow.
bool push_task(std::vector<listing_ref> &heap, const listing_ref &d)
{
    try {
        heap.push_back(d);
    } catch (const std::bad_alloc &) {
        return false;
    }
    std::push_heap(heap.begin(), heap.end(), later_in_walk);
    return true;
}

listing_ref pop_task(std::vector<listing_ref> &heap)
{
    std::pop_heap(heap.begin(), heap.end(), later_in_walk);
    listing_ref d = std::move(heap.back());
    heap.pop_back();
    return d;
}

void *work(void *);

// Calls a waiting worker to new work, or starts one while there are fewer
// than allowed: no more threads than the work needs. A thread that cannot be
// made leaves the work to those there are, or to the walk.
void call_worker(shared_state &s, const guard &)
{
    if (s.stopping)
        return;
    if (s.sleeping > s.wakeups) {
        ++s.wakeups;
        s.work.notify_one();
        return;
    }
    if (s.running >= s.max_workers)
        return;
    if (s.running < s.threads_bound && start_worker_thread(&s.threads[s.running], work)) {
        ++s.running;
        if (s.running > s.peaks.threads)
            s.peaks.threads = s.running;
        return;
    }
    s.max_workers = s.running;
}

// Drops a listing and everything read ahead below it. What no thread is
// working on is freed now; a listing some thread is reading is freed by
// that thread, which sees `dropped`.
void drop(shared_state &s, const guard &held, listed_directory &d)
{
    d.dropped = true;
    if (d.state == phase::queued || d.state == phase::ready || d.state == phase::failed) {
        uncharge(s, held, d);
        d.entries = listing_buffer();
    }
    for (std::size_t i = d.passed; i < d.children.size(); ++i)
        drop(s, held, *d.children[i]);
    d.children.clear();
    d.passed = 0;
}

// A listing read ahead that failed, or that its reader gave up: the search
// that wants it lists the directory itself.
void fail(shared_state &s, const guard &held, listed_directory &d)
{
    d.state = phase::failed;
    uncharge(s, held, d);
    if (d.holds_descriptor) {
        d.holds_descriptor = false;
        give_back_descriptor(s, held);
    }
    if (s.awaited == &d)
        s.progress.notify_all();
}

// --- status shares -----------------------------------------------------------------

struct share_claim {
    std::size_t first;
    std::size_t last;
    bool skip;  // dropped: nothing to read
    bool own;   // read through a descriptor of its own
};

std::size_t share_count(const shared_state &s, const listed_directory &d)
{
    return (d.entries.size() + s.share_size - 1) / s.share_size;
}

// The names are in: the status calls go out in shares, for the workers to
// claim where it is big and there are any.
void set_out_shares(shared_state &s, const guard &held, const listing_ref &d)
{
    d->state = phase::sharing;
    d->shares = share_count(s, *d);
    d->next_share = 0;
    d->shares_left = d->shares;
    if (d->shares > 1 && reading_ahead(s) && !d->dropped && push_task(s.to_read, d))
        call_worker(s, held);
    if (s.awaited == d.get())
        s.progress.notify_all();
}

// Claims the next share of `d`; false when none is left to claim.
// `may_open` lets it take a descriptor of its own from the budget.
bool claim_share(shared_state &s, const guard &held, listed_directory &d, bool may_open,
                 share_claim *claim)
{
    if (d.state != phase::sharing || d.next_share == d.shares)
        return false;
    std::size_t share = d.next_share++;
    // One more worker for each share claimed while shares are left: a big
    // directory's status calls go to as many workers as there are.
    if (d.next_share < d.shares && !d.dropped && reading_ahead(s))
        call_worker(s, held);
    claim->first = share * s.share_size;
    claim->last = claim->first + s.share_size;
    if (claim->last > d.entries.size())
        claim->last = d.entries.size();
    claim->skip = d.dropped;
    // Threads that look names up through one descriptor contend for its
    // reference count in the kernel; a share of a big directory is read
    // through a descriptor of its own where the budget has one.
    claim->own = may_open && d.shares > 1 && !claim->skip && take_descriptor(s, held);
    return true;
}

void finish(shared_state &s, const listing_ref &d);

// Reads a claimed share (without the lock) and counts it done; finishes
// the listing when it was the last. True when it was.
bool read_share(shared_state &s, const listing_ref &d, const share_claim &claim)
{
    if (!claim.skip) {
        int fd = d->directory.fd;
        int own = claim.own ? openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        read_status(own >= 0 ? own : fd, d->entries, claim.first, claim.last);
        if (own >= 0)
            close(own);
    }
    bool last;
    {
        guard held(s.lock);
        if (claim.own)
            give_back_descriptor(s, held);
        last = --d->shares_left == 0;
    }
    if (last)
        finish(s, d);
    return last;
}

// Claims and reads shares of `d` until none is left to claim. True when
// this thread finished the listing.
bool read_shares(shared_state &s, const listing_ref &d, bool may_open)
{
    for (;;) {
        share_claim claim;
        {
            guard held(s.lock);
            if (!claim_share(s, held, *d, may_open, &claim))
                return false;
        }
        if (read_share(s, d, claim))
            return true;
    }
}

void set_out_shares(shared_state &s, const guard &held, const listing_ref &d);

// The names of `d` are in and sorted, and this thread's (called without the
// lock): a directory of one share has its status read here at once, a
// bigger one is shared out among the workers, this thread among them.
void read_status_and_finish(shared_state &s, const listing_ref &d, bool may_open)
{
    // share_size changes only while no worker runs.
    if (d->entries.size() <= s.share_size) {
        read_status(d->directory.fd, d->entries, 0, d->entries.size());
        finish(s, d);
        return;
    }
    {
        guard held(s.lock);
        set_out_shares(s, held, d);
    }
    read_shares(s, d, may_open);
}

// --- finishing a listing ---------------------------------------------------------

struct subdirectory {
    std::size_t index;  // in the entries
    std::size_t shell;  // bytes its listing will take before it is listed
};

std::size_t shell_estimate(std::size_t dos_length, std::size_t depth)
{
    return sizeof(listed_directory) + 64 + dos_length + (depth + 1) * sizeof(std::uint32_t) +
           3 * sizeof(listing_ref);
}

// The subdirectories of `d` that the walk will search, in order.
std::vector<subdirectory> subdirectories_of(const listed_directory &d)
{
    std::vector<subdirectory> below;
    try {
        for (std::size_t i = 0; i < d.entries.size(); ++i) {
            // A name with a backslash in it is no one component of a DOS
            // path: the path the walk would give it names another directory.
            const listing_buffer::entry &e = d.entries.at(i);
            const char *name = d.entries.name(i);
            std::size_t dos_length = d.dos.size() + e.name_length + 1;
            if (walk_descends(name, e.attribute) && std::strchr(name, walk_separator) == nullptr &&
                dos_length + sizeof walk_every_name - 1 <= longest_pattern)
                below.push_back({i, shell_estimate(dos_length, d.order.size())});
        }
    } catch (const std::bad_alloc &) {
        below.clear();
    }
    return below;
}

// Makes the listings of the first `count` of `below`, to be queued; fewer
// when memory runs out.
std::vector<listing_ref> make_children(const listed_directory &d,
                                       const std::vector<subdirectory> &below, std::size_t count)
{
    std::vector<listing_ref> made;
    try {
        made.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            listing_ref child = std::make_shared<listed_directory>();
            const char *name = d.entries.name(below[k].index);
            child->dos.reserve(d.dos.size() + std::strlen(name) + 1);
            child->dos = d.dos;
            child->dos += name;
            child->dos += walk_separator;
            child->anchor = d.anchor;
            child->anchor_length = d.anchor_length;
            child->order.reserve(d.order.size() + 1);
            child->order = d.order;
            child->order.push_back(static_cast<std::uint32_t>(below[k].index));
            made.push_back(std::move(child));
        }
    } catch (const std::bad_alloc &) {
    }
    return made;
}

// How many of `below` the bounds let the read-ahead queue, their room
// taken now; the queue and the children's list made ready for them.
std::size_t reserve_children(shared_state &s, const guard &, listed_directory &d,
                             const std::vector<subdirectory> &below, std::size_t *reserved)
{
    *reserved = 0;
    if (!reading_ahead(s) || d.dropped)
        return 0;
    std::size_t count = 0;
    std::size_t bytes = bytes_held(s);
    while (count < below.size() && bytes + *reserved + below[count].shell <= s.bytes_bound) {
        *reserved += below[count].shell;
        ++count;
    }
    try {
        s.to_list.reserve(s.to_list.size() + count);
        d.children.reserve(count);
    } catch (const std::bad_alloc &) {
        *reserved = 0;
        return 0;
    }
    shell_bytes.fetch_add(*reserved, std::memory_order_relaxed);
    return count;
}

// Every share of `d` is in, and its entries are this thread's (called
// without the lock): drops what could not be read, closes its descriptor,
// queues its subdirectories for reading ahead and hands it to the search
// that waits for it.
void finish(shared_state &s, const listing_ref &d)
{
    if (!d->fd_is_anchor)
        close_directory(d->directory);
    d->entries.remove_unset_and(0);
    std::vector<subdirectory> below = subdirectories_of(*d);
    std::size_t reserved = 0;
    std::size_t count;
    {
        guard held(s.lock);
        if (d->holds_descriptor) {
            d->holds_descriptor = false;
            give_back_descriptor(s, held);
        }
        charge(s, held, *d);
        count = reserve_children(s, held, *d, below, &reserved);
    }
    std::vector<listing_ref> made = count > 0 ? make_children(*d, below, count)
                                              : std::vector<listing_ref>();
    guard held(s.lock);
    shell_bytes.fetch_sub(reserved, std::memory_order_relaxed);
    if (d->dropped) {
        made.clear();
        d->entries = listing_buffer();
        fail(s, held, *d);
        return;
    }
    for (listing_ref &child : made) {
        child->shell = shell_estimate(child->dos.size(), child->order.size() - 1);
        shell_bytes.fetch_add(child->shell, std::memory_order_relaxed);
        d->children.push_back(child);
        // Should the queue not grow (room was made for it, but others may
        // have taken it), the child stays unqueued, and the walk lists it.
        push_task(s.to_list, child);
        call_worker(s, held);
    }
    note_peaks(s);
    d->state = phase::ready;
    if (s.awaited == d.get())
        s.progress.notify_all();
}

// --- reading ahead -----------------------------------------------------------------

bool resource_error(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

// Lists a queued directory on a worker (called without the lock), relative
// to the directory its path starts from, giving up as soon as it takes
// more than the bounds allow.
void list_ahead(shared_state &s, const listing_ref &d, entries_block &block)
{
    const char *last = nullptr;
    int fd = open_search_directory_below(d->anchor->directory.fd,
                                         d->dos.c_str() + d->anchor_length, &last);
    if (fd < 0) {
        int error = errno;
        guard held(s.lock);
        // Fewer descriptors from now on: more are open than the budget
        // knew of.
        if (error == EMFILE || error == ENFILE)
            s.descriptors_bound = s.descriptors_held > 1 ? s.descriptors_held - 1 : 0;
        fail(s, held, *d);
        return;
    }
    d->directory.fd = fd;
    bool at_root = is_host_root(fd);
    for (;;) {
        int error = 0;
        names_read step = read_some_names(d->directory, "*.*", at_root, d->entries, block, &error);
        // Within its start room, whose doubling the room holds, a listing
        // goes on without the lock.
        if (step == names_read::more && d->entries.bytes() <= start_room / 2)
            continue;
        if (step == names_read::end && d->entries.bytes() <= start_room)
            break;
        guard held(s.lock);
        bool fits = charge(s, held, *d, start_room);  // one the walk waits for always fits
        if (step == names_read::failed && error == ENOMEM)
            s.bytes_bound /= 2;  // less memory to read ahead in from now on
        if (d->dropped || !fits || step == names_read::failed) {
            d->entries = listing_buffer();
            close_directory(d->directory);
            fail(s, held, *d);
            return;
        }
        if (step == names_read::end)
            break;
    }
    d->entries.sort();
    read_status_and_finish(s, d, true);
}

struct task {
    enum { share, listing } kind;
    listing_ref directory;
    share_claim claim;
};

// The next task for a worker: a share of a big directory first, then the
// listing that comes first in walk order while there is room. Waits for
// one; false when the workers are to stop.
bool next_task(shared_state &s, guard &held, task *next)
{
    for (;;) {
        if (s.stopping)
            return false;
        while (!s.to_read.empty()) {
            listed_directory &top = *s.to_read.front();
            if (claim_share(s, held, top, true, &next->claim)) {
                next->kind = task::share;
                next->directory = s.to_read.front();
                if (top.next_share == top.shares)
                    pop_task(s.to_read);
                return true;
            }
            pop_task(s.to_read);
        }
        while (!s.to_list.empty() && s.to_list.front()->dropped)
            pop_task(s.to_list);
        if (!s.to_list.empty() && room_to_list(s)) {
            listing_ref d = pop_task(s.to_list);
            if (d->state != phase::queued)
                continue;
            take_descriptor(s, held);
            d->holds_descriptor = true;
            d->counted = true;
            ++s.listings_held;
            charge(s, held, *d, start_room);
            d->state = phase::listing;
            next->kind = task::listing;
            next->directory = std::move(d);
            // Room for more: the next worker held back is called here,
            // not by the walk.
            if (!s.to_list.empty() && room_to_list(s))
                call_capped_worker(s, held);
            return true;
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

void *work(void *)
{
    shared_state &s = shared();
    entries_block block;  // the worker's stack is sized for it
    for (;;) {
        task next{task::share, nullptr, {}};
        {
            guard held(s.lock);
            if (!next_task(s, held, &next))
                return nullptr;
        }
        if (next.kind == task::share)
            read_share(s, next.directory, next.claim);
        else
            list_ahead(s, next.directory, block);
    }
}

// --- configuration -----------------------------------------------------------------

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

// The descriptors the read-ahead may hold at once: what the limit on open
// files leaves beside the walk's, and no more than its workers can use
// (each lists one directory while others may still be reading the shares
// of one, each through a second descriptor).
unsigned descriptor_budget(unsigned workers)
{
    unsigned useful = 3 * workers;
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return useful;
    if (limit.rlim_cur <= descriptors_for_walk)
        return 0;
    rlim_t room = limit.rlim_cur - descriptors_for_walk;
    return room < useful ? static_cast<unsigned>(room) : useful;
}

void stop_workers(shared_state &s)
{
    unsigned count;
    {
        guard held(s.lock);
        s.stopping = true;
        s.work.notify_all();
        count = s.running;
    }
    for (unsigned i = 0; i < count; ++i)
        join_worker_thread(&s.threads[i]);
    guard held(s.lock);
    s.running = 0;
    s.stopping = false;
    s.sleeping = 0;
    s.wakeups = 0;
    s.capped = 0;
}

// Once the workers have stopped: the shares that no worker will claim now
// are read (or, for a dropped listing, only counted) here, so that each
// listing is finished and gives back what it holds.
void finish_unclaimed_shares(shared_state &s)
{
    for (;;) {
        listing_ref d;
        {
            guard held(s.lock);
            if (s.to_read.empty())
                return;
            d = pop_task(s.to_read);
        }
        read_shares(s, d, false);
    }
}

void configure(shared_state &s, unsigned workers, std::size_t share_size)
{
    stop_workers(s);
    finish_unclaimed_shares(s);
    guard held(s.lock);
    s.to_list.clear();
    s.to_read.clear();
    s.max_workers = workers <= 1 ? 0 : (workers > workers_limit ? workers_limit : workers);
    s.share_size = share_size == 0 ? 1 : share_size;
    s.descriptors_bound = std::min(descriptor_budget(s.max_workers), s.test_bounds.descriptors);
    s.bytes_bound = std::min(default_bytes_bound, s.test_bounds.bytes);
    s.threads_bound = s.test_bounds.threads;
    if (s.descriptors_bound == 0)
        s.max_workers = 0;
    s.peaks = read_ahead_peaks{0, s.bytes_bound, 0, s.descriptors_bound, 0, s.max_workers};
    s.configured = true;
}

// --- the walk's side -------------------------------------------------------------

// Waits (with the lock, which it releases meanwhile) for a change in the
// listing the walk needs.
void wait_for_progress(shared_state &s, guard &held, const listed_directory &d)
{
    s.awaited = &d;
    s.progress.wait(held);
    s.awaited = nullptr;
}

// Waits until `d` is ready or has failed, reading its status shares
// meanwhile (called without the lock).
void await_listing(shared_state &s, const listing_ref &d)
{
    for (;;) {
        if (read_shares(s, d, false))
            return;
        guard held = lock_for_walk(s);
        if (d->state == phase::ready || d->state == phase::failed)
            return;
        if (d->state == phase::sharing && d->next_share < d->shares)
            continue;
        wait_for_progress(s, held, *d);
    }
}

// The child named `name` (of `length` bytes) of `parent` as the read-ahead
// has it, taken out; the children before it are passed and dropped. Null
// when it has none by that name.
listing_ref pass_to(shared_state &s, const guard &held, listed_directory &parent,
                    const char *name, std::size_t length)
{
    std::size_t parent_length = parent.dos.size();
    std::size_t low = parent.passed;
    std::size_t high = parent.children.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        const std::string &dos = parent.children[middle]->dos;
        int order = dos.compare(parent_length, dos.size() - parent_length - 1, name, length);
        if (order == 0) {
            for (std::size_t i = parent.passed; i < middle; ++i)
                drop(s, held, *parent.children[i]);
            for (std::size_t i = parent.passed; i < middle; ++i)
                parent.children[i].reset();
            listing_ref found = std::move(parent.children[middle]);
            parent.passed = middle + 1;
            return found;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

// The listing of `parent`'s child `name` prepared by the read-ahead, waited
// for if a worker is at it; null when there is none to take, and the walk
// lists the directory itself.
listing_ref take_prepared(shared_state &s, listed_directory &parent, const char *name,
                          std::size_t length)
{
    listing_ref d;
    {
        guard held = lock_for_walk(s);
        d = pass_to(s, held, parent, name, length);
        if (d == nullptr)
            return nullptr;
        if (d->state == phase::queued || d->state == phase::failed) {
            drop(s, held, *d);
            return nullptr;
        }
        d->taken = true;
        uncharge(s, held, *d);
        shell_bytes.fetch_sub(d->shell, std::memory_order_relaxed);
        d->shell = 0;
        room_freed(s, held);
    }
    await_listing(s, d);
    guard held = lock_for_walk(s);
    return d->state == phase::ready ? d : nullptr;
}

// Lists on the walk's thread a directory that was not read ahead, below the
// open search `parent` when there is one, its status shared out among the
// workers when it is big. Null, with `*error`, when it cannot.
listing_ref list_here(shared_state &s, const char *pattern, std::size_t directory_length,
                      const listed_directory *parent, int *error)
{
    listing_ref d = std::make_shared<listed_directory>();
    d->dos.assign(pattern, directory_length);
    d->order.reserve(1);
    d->taken = true;
    const char *last = nullptr;
    if (parent != nullptr) {
        d->anchor = parent->anchor;
        d->anchor_length = parent->anchor_length;
        d->directory.fd = open_search_directory_below(d->anchor->directory.fd,
                                                      pattern + d->anchor_length, &last);
    } else {
        int fd = open_search_directory(pattern, &last);
        if (fd >= 0) {
            try {
                d->anchor = std::make_shared<anchor_directory>(fd);
            } catch (const std::bad_alloc &) {
                close(fd);
                throw;
            }
            d->anchor_length = directory_length;
            d->directory.fd = fd;
            d->fd_is_anchor = true;
        }
    }
    if (d->directory.fd < 0) {
        *error = errno;
        return nullptr;
    }
    directory_handle &reader = d->fd_is_anchor ? d->anchor->directory : d->directory;
    if (!read_names(reader, last, d->entries, walk_block(), error))
        return nullptr;
    d->entries.sort();
    {
        guard held = lock_for_walk(s);
        // Before every listing read ahead so far: the walk needs this
        // one's subdirectories first.
        d->order.push_back(UINT32_MAX - ++s.unpredicted);
    }
    read_status_and_finish(s, d, false);
    await_listing(s, d);
    return d;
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

// The innermost open search whose path the directory of a pattern
// continues; null when there is none.
listed_directory *open_parent(shared_state &s, const char *pattern, std::size_t directory_length)
{
    for (auto it = s.open_searches.rbegin(); it != s.open_searches.rend(); ++it) {
        listed_directory &open = *it->listing;
        std::size_t length = open.dos.size();
        if (length == 0 || length > directory_length ||
            (open.dos.back() != '\\' && open.dos.back() != '/'))
            continue;
        if (std::strncmp(pattern, open.dos.c_str(), length) == 0)
            return &open;
    }
    return nullptr;
}

// For a walk that has run short of memory or descriptors: the read-ahead
// stops for good, its workers end (their stacks go back too), and all it
// holds is dropped; the walk lists every directory itself from now on.
void step_back(shared_state &s)
{
    {
        guard held = lock_for_walk(s);
        s.bytes_bound = 0;
        s.descriptors_bound = 0;
        s.max_workers = 0;
        for (open_search_entry &open : s.open_searches) {
            listed_directory &d = *open.listing;
            for (std::size_t i = d.passed; i < d.children.size(); ++i)
                drop(s, held, *d.children[i]);
            d.children.clear();
            d.passed = 0;
        }
        s.to_list.clear();
    }
    stop_workers(s);
    finish_unclaimed_shares(s);
}

bool holds_anything(shared_state &s)
{
    guard held = lock_for_walk(s);
    return s.descriptors_held > 0 || bytes_held(s) > 0 || s.running > 0;
}

// The listing for a search of `pattern`: taken from the read-ahead, or made
// here.
listing_ref listing_for(shared_state &s, const char *pattern, int *error)
{
    const char *last = last_component(pattern);
    std::size_t directory_length = static_cast<std::size_t>(last - pattern);
    listed_directory *parent = open_parent(s, pattern, directory_length);
    if (parent != nullptr && matches_every_name(last)) {
        // "PARENT\NAME\" and nothing else: the pattern the walk gives a
        // subdirectory. Any other search lists its directory here.
        const char *name = pattern + parent->dos.size();
        std::size_t length = directory_length - parent->dos.size();
        if (length > 1 && pattern[directory_length - 1] == walk_separator &&
            std::memchr(name, walk_separator, length - 1) == nullptr &&
            std::memchr(name, '/', length - 1) == nullptr) {
            listing_ref d = take_prepared(s, *parent, name, length - 1);
            if (d != nullptr)
                return d;
        }
    }
    int host_error = 0;
    listing_ref d = list_here(s, pattern, directory_length, parent, &host_error);
    if (d == nullptr)
        *error = search_error(host_error);
    return d;
}

// One attempt at a search; 0 with `*error` when it fails.
int try_open_search(shared_state &s, const char *pattern, std::uint8_t mask, int *error)
{
    *error = 0;
    try {
        // Room in the table first: nothing can fail once the listing is made.
        s.open_searches.reserve(s.open_searches.size() + 1);
        listing_ref d = listing_for(s, pattern, error);
        if (d == nullptr)
            return 0;
        d->entries.remove_unset_and(attr_selected_by_mask & ~mask);
        int handle = listing_adopt(d->entries);
        if (handle == 0) {
            *error = EMFILE;
            guard held = lock_for_walk(s);
            drop(s, held, *d);
            return 0;
        }
        s.open_searches.push_back({handle, std::move(d)});
        return handle;
    } catch (const std::bad_alloc &) {
        *error = ENOMEM;
        return 0;
    }
}

}  // namespace

int open_search(const char *pattern, std::uint8_t mask, int *error)
{
    *error = 0;
    shared_state &s = shared();
    // Only this thread configures, so it may look without the lock.
    if (!s.configured)
        configure(s, workers_from_environment(), s.share_size);
    host_zone_check();
    int handle = try_open_search(s, pattern, mask, error);
    // Short of memory or descriptors: what the read-ahead holds may be what
    // the walk lacks.
    if (handle == 0 && resource_error(*error) && holds_anything(s)) {
        step_back(s);
        handle = try_open_search(s, pattern, mask, error);
    }
    return handle;
}

void close_search(int handle)
{
    shared_state &s = shared();
    for (auto it = s.open_searches.rbegin(); it != s.open_searches.rend(); ++it) {
        if (it->handle == handle) {
            listing_ref d = std::move(it->listing);
            s.open_searches.erase(std::next(it).base());
            guard held = lock_for_walk(s);
            drop(s, held, *d);
            return;
        }
    }
}

void read_ahead_configure(unsigned workers, std::size_t segment)
{
    configure(shared(), workers, segment);
}

void read_ahead_test_bounds(const read_ahead_bounds *bounds)
{
    shared_state &s = shared();
    guard held(s.lock);
    s.test_bounds = bounds != nullptr ? *bounds : read_ahead_bounds{SIZE_MAX, UINT_MAX, UINT_MAX};
}

read_ahead_peaks read_ahead_peaks_now()
{
    shared_state &s = shared();
    guard held(s.lock);
    return s.peaks;
}
