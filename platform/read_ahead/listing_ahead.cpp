#include "platform/read_ahead/listing_ahead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/posix/resolve.h"

namespace {

constexpr std::size_t default_bytes_bound = std::size_t{8} << 20;
// The longest DOS pattern a search is given: a subdirectory whose search
// would be longer is never searched, so it is not read ahead.
constexpr std::size_t longest_pattern = 79;

// --- the life cycle ------------------------------------------------------

bool reading_ahead(const read_ahead_state &s, const guard &)
{
    return s.queue.max_workers > 0 && budget_open(s.budget);
}

// Room was freed: the queue calls a worker held back for it.
void freed(read_ahead_state &s, const guard &held, bool room)
{
    if (room)
        call_capped_worker(s.queue, held);
}

void uncharge(read_ahead_state &s, const guard &held, listed_directory &d)
{
    freed(s, held, uncharge(s.budget, d.hold));
}

void give_back_descriptor(read_ahead_state &s, const guard &held, listed_directory &d)
{
    freed(s, held, give_back_descriptor(s.budget, &d.hold));
}

// Counts the entries of `d` as they are now, or as `at_least`: the
// listings a search has are outside the budget, and always fit.
bool charge(read_ahead_state &s, const guard &, listed_directory &d, std::size_t at_least = 0)
{
    if (d.owner == listing_owner::walk)
        return true;
    return charge(s.budget, d.hold, std::max(d.entries.bytes(), at_least));
}

// Drops a listing and everything read ahead below it. What no thread is
// working on is freed now; a listing some thread is reading is freed by
// that thread, which sees that nobody wants it.
void drop(read_ahead_state &s, const guard &held, listed_directory &d)
{
    d.owner = listing_owner::nobody;
    d.unwanted.store(true, std::memory_order_relaxed);
    if (d.state == listing_state::queued || d.state == listing_state::ready ||
        d.state == listing_state::failed) {
        uncharge(s, held, d);
        d.entries = listing_buffer();
    }
    drop_children(s, held, d);
}

// A listing read ahead that failed, or that its reader gave up: the search
// that wants it lists the directory itself.
void fail(read_ahead_state &s, const guard &held, listed_directory &d)
{
    d.state = listing_state::failed;
    uncharge(s, held, d);
    give_back_descriptor(s, held, d);
    progress_made(s.queue, held, &d);
}

// A task took this long: the count of workers wanted follows, and the
// listings they may hold with it.
void task_took(read_ahead_state &s, const guard &held, const thread_times &spent)
{
    task_done(s.queue, held, spent);
    s.budget.listings_bound = listing_budget(s.queue.wanted);
}

// --- status shares -----------------------------------------------------------

struct share_claim {
    std::size_t first;
    std::size_t last;
    bool skip;  // dropped: nothing to read
    bool own;   // read through a descriptor of its own
};

// The names are in: the status calls go out in shares, for the workers to
// claim where it is big and there are any.
void set_out_shares(read_ahead_state &s, const guard &held, const listing_ref &d)
{
    d->state = listing_state::sharing;
    d->shares = (d->entries.size() + d->share_size - 1) / d->share_size;
    d->next_share = 0;
    d->shares_left = d->shares;
    if (d->shares > 1 && reading_ahead(s, held) && d->owner != listing_owner::nobody &&
        push_task(s.queue.to_read, d))
        call_worker(s.queue, held);
    progress_made(s.queue, held, d.get());
}

// Claims the next share of `d`; false when none is left to claim.
// `may_open` lets it take a descriptor of its own from the budget.
bool claim_share(read_ahead_state &s, const guard &held, listed_directory &d, bool may_open,
                 share_claim *claim)
{
    if (d.state != listing_state::sharing || d.next_share == d.shares)
        return false;
    std::size_t share = d.next_share++;
    bool dropped = d.owner == listing_owner::nobody;
    // One more worker for each share claimed while shares are left: a big
    // directory's status calls go to as many workers as there are.
    if (d.next_share < d.shares && !dropped && reading_ahead(s, held))
        call_worker(s.queue, held);
    claim->first = share * d.share_size;
    claim->last = claim->first + d.share_size;
    if (claim->last > d.entries.size())
        claim->last = d.entries.size();
    claim->skip = dropped;
    // Threads that look names up through one descriptor contend for its
    // reference count in the kernel; a share of a big directory is read
    // through a descriptor of its own where the budget has one. Not the
    // small shares of workers that wait: opening one costs a round trip.
    claim->own = may_open && d.shares > 1 && d.share_size == s.share_size && !claim->skip &&
                 take_descriptor(s.budget, nullptr);
    return true;
}

void finish(read_ahead_state &s, const listing_ref &d);

// Reads a claimed share and counts it done; finishes the listing when it
// was the last. True when it was.
bool read_share(read_ahead_state &s, const listing_ref &d, const share_claim &claim)
{
    if (!claim.skip) {
        int fd = d->status_from;
        int own = claim.own ? openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        read_status(own >= 0 ? own : fd, d->entries, claim.first, claim.last, &d->unwanted);
        if (own >= 0)
            close(own);
    }
    bool last;
    {
        guard held(s.queue.lock);
        if (claim.own)
            freed(s, held, give_back_descriptor(s.budget, nullptr));
        last = --d->shares_left == 0;
    }
    if (last)
        finish(s, d);
    return last;
}

// Claims and reads shares of `d` until none is left to claim. True when
// this thread finished the listing.
bool read_shares(read_ahead_state &s, const listing_ref &d, bool may_open)
{
    for (;;) {
        share_claim claim;
        {
            guard held(s.queue.lock);
            if (!claim_share(s, held, *d, may_open, &claim))
                return false;
        }
        if (read_share(s, d, claim))
            return true;
    }
}

// The names of `d` are in and sorted, and this thread's: a directory of one
// share has its status read here at once, a bigger one is shared out among
// the workers, this thread among them.
void read_status_and_finish(read_ahead_state &s, const listing_ref &d, bool may_open)
{
    // share_size changes only while no worker runs.
    d->share_size = share_for(s.share_size, s.queue.waiting.load(std::memory_order_relaxed));
    if (d->entries.size() <= d->share_size) {
        read_status(d->status_from, d->entries, 0, d->entries.size(), &d->unwanted);
        finish(s, d);
        return;
    }
    {
        guard held(s.queue.lock);
        set_out_shares(s, held, d);
    }
    read_shares(s, d, may_open);
}

// --- finishing a listing -----------------------------------------------------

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
            std::size_t dos_length = d.place.dos.size() + e.name_length + 1;
            if (walk_descends(name, e.attribute) && std::strchr(name, walk_separator) == nullptr &&
                dos_length + sizeof walk_every_name - 1 <= longest_pattern)
                below.push_back({i, shell_estimate(dos_length, d.order.size())});
        }
    } catch (const std::bad_alloc &) {
        below.clear();
    }
    return below;
}

// Makes the listings of the first `count` of `below`, to be queued, each
// opened from `from` where there is one, otherwise from the anchor of `d`;
// fewer when memory runs out.
std::vector<listing_ref> make_children(const listed_directory &d, const std::vector<subdirectory> &below,
                                       std::size_t count, const std::shared_ptr<anchor_directory> &from)
{
    std::vector<listing_ref> made;
    try {
        made.reserve(count);
        for (std::size_t k = 0; k < count; ++k) {
            listing_ref child = std::make_shared<listed_directory>();
            const char *name = d.entries.name(below[k].index);
            search_place &place = child->place;
            place.dos.reserve(d.place.dos.size() + std::strlen(name) + 1);
            place.dos = d.place.dos;
            place.dos += name;
            place.dos += walk_separator;
            place.anchor = from != nullptr ? from : d.place.anchor;
            place.anchor_length = from != nullptr ? d.place.dos.size() : d.place.anchor_length;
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
std::size_t reserve_children(read_ahead_state &s, const guard &held, listed_directory &d,
                             const std::vector<subdirectory> &below, std::size_t *reserved)
{
    *reserved = 0;
    if (!reading_ahead(s, held) || d.owner == listing_owner::nobody)
        return 0;
    std::size_t count = 0;
    while (count < below.size() && bytes_fit(s.budget, *reserved + below[count].shell)) {
        *reserved += below[count].shell;
        ++count;
    }
    try {
        s.queue.to_list.reserve(s.queue.to_list.size() + count);
        d.children.reserve(count);
    } catch (const std::bad_alloc &) {
        *reserved = 0;
        return 0;
    }
    s.budget.shell_bytes.fetch_add(*reserved, std::memory_order_relaxed);
    return count;
}

// The listings of the subdirectories of a listing, made before they are
// queued: their room reserved, and the listing's descriptor where they
// open theirs from it.
struct children_made {
    std::vector<listing_ref> listings;
    std::size_t reserved = 0;
    std::shared_ptr<anchor_directory> anchor;
};

// Makes the listings of the subdirectories of `d` that the walk will
// search, as its entries' attributes say, as many as the bounds allow. Its
// descriptor is kept for them where it may be, which opens each by one
// name: by the whole path from the search's anchor, a file server is asked
// for every directory on the way.
children_made make_children_of(read_ahead_state &s, listed_directory &d)
{
    children_made made;
    std::vector<subdirectory> below = subdirectories_of(d);
    if (!below.empty() && d.directory.stream == nullptr && d.directory.fd >= 0) {
        try {
            made.anchor = std::make_shared<anchor_directory>(-1);
        } catch (const std::bad_alloc &) {
        }
    }
    std::size_t count;
    {
        guard held(s.queue.lock);
        charge(s, held, d);
        count = reserve_children(s, held, d, below, &made.reserved);
        if (made.anchor != nullptr && count > 0 && keep_for_children(s.budget, d.hold)) {
            made.anchor->directory.fd = d.directory.fd;
            made.anchor->counted = &s.budget.anchors_held;
            d.directory.fd = -1;
        }
    }
    if (made.anchor != nullptr && made.anchor->directory.fd < 0)
        made.anchor.reset();
    if (count > 0)
        made.listings = make_children(d, below, count, made.anchor);
    return made;
}

// Queues the children made of `d`, unless nobody wants it any more, and
// gives back the room reserved for them.
void queue_children(read_ahead_state &s, const guard &held, listed_directory &d, children_made &made)
{
    s.budget.shell_bytes.fetch_sub(made.reserved, std::memory_order_relaxed);
    made.reserved = 0;
    if (d.owner == listing_owner::nobody) {
        made.listings.clear();
        return;
    }
    for (listing_ref &child : made.listings) {
        child->shell = shell_estimate(child->place.dos.size(), child->order.size() - 1);
        s.budget.shell_bytes.fetch_add(child->shell, std::memory_order_relaxed);
        d.children.push_back(child);
        // Should the queue not grow (room was made for it, but others may
        // have taken it), the child stays unqueued, and the walk lists it.
        push_task(s.queue.to_list, child);
        call_worker(s.queue, held);
    }
    note_peaks(s.budget);
}

// The names of `d` are in and sorted, each with the kind the host listed,
// and its status calls still to come: its children are queued now. Its
// descriptor, where they keep it, stays open for those calls till it is
// finished.
void queue_children_early(read_ahead_state &s, const listing_ref &d)
{
    children_made made = make_children_of(s, *d);
    d->kept = std::move(made.anchor);  // status_from is its descriptor
    // With no room for any now, it tries again once it is finished.
    d->children_queued = !made.listings.empty();
    guard held(s.queue.lock);
    queue_children(s, held, *d, made);
}

// Every share of `d` is in, and its entries are this thread's: drops what
// could not be read, closes its descriptor, queues its subdirectories for
// reading ahead (unless they were queued early) and hands it to the search
// that waits for it.
void finish(read_ahead_state &s, const listing_ref &d)
{
    d->entries.remove_unset_and(0);
    children_made made;
    if (!d->children_queued)
        made = make_children_of(s, *d);
    d->kept.reset();
    close_directory(d->directory);  // unless the children have it
    guard held(s.queue.lock);
    charge(s, held, *d);
    give_back_descriptor(s, held, *d);  // none where kept for the children
    queue_children(s, held, *d, made);
    if (d->owner == listing_owner::nobody) {
        d->entries = listing_buffer();
        fail(s, held, *d);
        return;
    }
    d->state = listing_state::ready;
    progress_made(s.queue, held, d.get());
}

// --- reading ahead -----------------------------------------------------------

// Lists a queued directory on a worker, relative to the directory its path
// starts from, giving up as soon as it takes more than the bounds allow.
void list_ahead(read_ahead_state &s, const listing_ref &d, entries_block &block)
{
    const char *last = nullptr;
    const search_place &place = d->place;
    int fd = open_search_directory_below(place.anchor->directory.fd,
                                         place.dos.c_str() + place.anchor_length, &last);
    if (fd < 0) {
        int error = errno;
        guard held(s.queue.lock);
        // Fewer descriptors from now on: more are open than the budget
        // knew of.
        if (error == EMFILE || error == ENFILE)
            lower_descriptors_bound(s.budget);
        fail(s, held, *d);
        return;
    }
    d->directory.fd = fd;
    d->status_from = fd;
    bool at_root = is_host_root(fd);
    bool kinds_known = true;
    for (;;) {
        int error = 0;
        names_read step =
            read_some_names(d->directory, "*.*", at_root, d->entries, block, &kinds_known, &error);
        // Within its start room, whose doubling the room holds, a listing
        // goes on without the lock, unless nobody wants it any more.
        if (step == names_read::more && d->entries.bytes() <= start_room / 2 &&
            !d->unwanted.load(std::memory_order_relaxed))
            continue;
        if (step == names_read::end && d->entries.bytes() <= start_room)
            break;
        guard held(s.queue.lock);
        bool fits = charge(s, held, *d, start_room);
        if (step == names_read::failed && error == ENOMEM)
            halve_bytes_bound(s.budget);  // less memory to read ahead in from now on
        if (d->owner == listing_owner::nobody || !fits || step == names_read::failed) {
            d->entries = listing_buffer();
            close_directory(d->directory);
            fail(s, held, *d);
            return;
        }
        if (step == names_read::end)
            break;
    }
    d->entries.sort();
    if (kinds_known)
        queue_children_early(s, d);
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
bool next_task(read_ahead_state &s, guard &held, task *next)
{
    work_queue &q = s.queue;
    for (;;) {
        if (q.stopping)
            return false;
        if (worker_spare(q, held)) {
            worker_wait(q, held, false);
            continue;
        }
        while (!q.to_read.empty()) {
            listed_directory &top = *q.to_read.front();
            if (claim_share(s, held, top, true, &next->claim)) {
                next->kind = task::share;
                next->directory = q.to_read.front();
                if (top.next_share == top.shares)
                    pop_task(q.to_read);
                return true;
            }
            pop_task(q.to_read);
        }
        while (!q.to_list.empty() && q.to_list.front()->owner == listing_owner::nobody)
            pop_task(q.to_list);
        if (!q.to_list.empty() && room_to_list(s.budget)) {
            listing_ref d = pop_task(q.to_list);
            if (d->state != listing_state::queued)
                continue;
            hold_listing(s.budget, d->hold);
            d->state = listing_state::listing;
            next->kind = task::listing;
            next->directory = std::move(d);
            // Room for more: the next worker held back is called here,
            // not by the walk.
            if (!q.to_list.empty() && room_to_list(s.budget))
                call_capped_worker(q, held);
            return true;
        }
        worker_wait(q, held, !q.to_list.empty());
    }
}

// Waits until `d` is ready or has failed, reading its status shares
// meanwhile.
void await_listing(read_ahead_state &s, const listing_ref &d)
{
    for (;;) {
        if (read_shares(s, d, false))
            return;
        guard held = lock_for_walk(s.queue);
        if (d->state == listing_state::ready || d->state == listing_state::failed)
            return;
        if (d->state == listing_state::sharing && d->next_share < d->shares)
            continue;
        wait_for_progress(s.queue, held, d.get());
    }
}

// The child named `name` (of `length` bytes) of `parent` as the read-ahead
// has it, taken out; the children before it are passed and dropped. Null
// when it has none by that name.
listing_ref pass_to(read_ahead_state &s, const guard &held, listed_directory &parent, const char *name,
                    std::size_t length)
{
    std::size_t parent_length = parent.place.dos.size();
    std::size_t low = parent.passed;
    std::size_t high = parent.children.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        const std::string &dos = parent.children[middle]->place.dos;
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

// Once the workers have stopped: the shares that no worker will claim now
// are read (or, for a dropped listing, only counted) here, so that each
// listing is finished and gives back what it holds.
void finish_unclaimed_shares(read_ahead_state &s)
{
    for (;;) {
        listing_ref d;
        {
            guard held(s.queue.lock);
            if (s.queue.to_read.empty())
                return;
            d = pop_task(s.queue.to_read);
        }
        read_shares(s, d, false);
    }
}

}  // namespace

listed_directory::~listed_directory()
{
    close_directory(directory);
    read_ahead().budget.shell_bytes.fetch_sub(shell, std::memory_order_relaxed);
}

read_ahead_state &read_ahead()
{
    static read_ahead_state *state = new read_ahead_state;
    return *state;
}

bool later_in_walk(const listed_directory &a, const listed_directory &b) { return a.order > b.order; }

std::size_t share_for(std::size_t share_size, bool waiting)
{
    return waiting && share_size > waiting_share ? waiting_share : share_size;
}

void *run_worker(void *)
{
    read_ahead_state &s = read_ahead();
    entries_block block;  // the worker's stack is sized for it
    bool with_clock = false;
    {
        guard held(s.queue.lock);
        with_clock = s.queue.clocks;
    }
    int clock = with_clock ? open_thread_clock() : -1;
    thread_times start{0, 0, 0, false};
    for (;;) {
        task next{task::share, nullptr, {}};
        {
            guard held(s.queue.lock);
            if (start.wall_ns != 0)
                task_took(s, held, times_between(start, thread_times_now(clock)));
            if (!next_task(s, held, &next)) {
                held.unlock();
                close_thread_clock(clock);
                return nullptr;
            }
        }
        start = thread_times_now(clock);
        if (next.kind == task::share)
            read_share(s, next.directory, next.claim);
        else
            list_ahead(s, next.directory, block);
    }
}

bool predicted_child(const char *pattern, std::size_t directory_length, const std::string &parent_dos,
                     const char **name, std::size_t *length)
{
    // "PARENT\NAME\*.*" and nothing else: the pattern the walk gives a
    // subdirectory.
    if (!matches_every_name(pattern + directory_length))
        return false;
    const char *child = pattern + parent_dos.size();
    std::size_t child_length = directory_length - parent_dos.size();
    if (child_length <= 1 || pattern[directory_length - 1] != walk_separator ||
        std::memchr(child, walk_separator, child_length - 1) != nullptr ||
        std::memchr(child, '/', child_length - 1) != nullptr)
        return false;
    *name = child;
    *length = child_length - 1;
    return true;
}

listing_ref take_prepared(read_ahead_state &s, listed_directory &parent, const char *name,
                          std::size_t length)
{
    listing_ref d;
    {
        guard held = lock_for_walk(s.queue);
        d = pass_to(s, held, parent, name, length);
        if (d == nullptr)
            return nullptr;
        if (d->state == listing_state::queued || d->state == listing_state::failed) {
            drop(s, held, *d);
            return nullptr;
        }
        d->owner = listing_owner::walk;
        uncharge(s, held, *d);
        s.budget.shell_bytes.fetch_sub(d->shell, std::memory_order_relaxed);
        d->shell = 0;
        freed(s, held, room_freed(s.budget));
    }
    await_listing(s, d);
    guard held = lock_for_walk(s.queue);
    return d->state == listing_state::ready ? d : nullptr;
}

listing_ref listed_by_walk(read_ahead_state &s, search_place &&place, int status_from,
                           listing_buffer &entries, std::uint32_t unpredicted, const thread_times &took)
{
    {
        // What the names took tells how long the status calls will: the
        // first figures, before any worker has any.
        guard held = lock_for_walk(s.queue);
        task_took(s, held, took);
    }
    listing_ref d = std::make_shared<listed_directory>();
    // Before every listing read ahead so far: the walk needs this one's
    // subdirectories first.
    d->order.assign(1, UINT32_MAX - unpredicted);
    d->owner = listing_owner::walk;
    d->place = std::move(place);
    d->status_from = status_from;
    std::swap(d->entries, entries);
    read_status_and_finish(s, d, false);
    await_listing(s, d);
    return d;
}

void drop_listing(read_ahead_state &s, listed_directory &d)
{
    guard held = lock_for_walk(s.queue);
    drop(s, held, d);
}

void drop_children(read_ahead_state &s, const guard &held, listed_directory &d)
{
    for (std::size_t i = d.passed; i < d.children.size(); ++i)
        drop(s, held, *d.children[i]);
    d.children.clear();
    d.passed = 0;
}

bool holds_anything(read_ahead_state &s)
{
    guard held = lock_for_walk(s.queue);
    return descriptors_in_use(s.budget) > 0 || bytes_held(s.budget) > 0 || s.queue.running > 0;
}

void close_read_ahead(read_ahead_state &s, const guard &)
{
    close_budget(s.budget);
    s.queue.max_workers = 0;
    s.queue.to_list.clear();
}

void stop_read_ahead(read_ahead_state &s)
{
    stop_workers(s.queue);
    finish_unclaimed_shares(s);
}

bool configure_read_ahead(read_ahead_state &s, workers_asked workers, std::size_t share_size)
{
    stop_read_ahead(s);
    guard held(s.queue.lock);
    work_queue &q = s.queue;
    q.to_list.clear();
    q.to_read.clear();
    unsigned first = workers_for(workers.count);
    q.max_workers = workers.fixed || first == 0 ? first : workers_limit;
    s.share_size = share_size == 0 ? 1 : share_size;
    budget_reset(s.budget, std::min(default_bytes_bound, s.test_bounds.bytes),
                 std::min(descriptor_budget(q.max_workers), s.test_bounds.descriptors),
                 listing_budget(workers_for(workers.count)));
    // More workers than the budget has descriptors or start rooms for
    // would only wait for room.
    if (!workers.fixed)
        q.max_workers = std::max(first, std::min({q.max_workers, s.budget.descriptors_bound,
                                                  static_cast<unsigned>(s.budget.bytes_bound / start_room)}));
    q.wanted = first;
    q.cpus = workers.fixed ? 0 : first;
    q.figures = worker_figures{};
    // A fixed count beyond the CPUs is asked for workers that wait: their
    // big directories go out in the small shares that waiting wants.
    q.waiting.store(workers.fixed && first > usable_cpus(), std::memory_order_relaxed);
    q.threads_bound = s.test_bounds.threads;
    q.clocks = worker_clocks_fit(q.max_workers);
    if (s.budget.descriptors_bound == 0)
        q.max_workers = 0;
    q.peak_threads = 0;
    s.configured_bounds =
        read_ahead_peaks{0, s.budget.bytes_bound, 0, s.budget.descriptors_bound, 0, q.max_workers};
    return q.max_workers > 0;
}
