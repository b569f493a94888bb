#include "platform/read_ahead/listing_ahead.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "platform/walk_guess.h"

namespace {

bool later(const listing_ref &a, const listing_ref &b) { return later_in_walk(a->order, b->order); }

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
        if (host_out_of_descriptors(error))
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
        if (step == names_read::failed && host_out_of_memory(error))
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
        while (!s.to_list.empty() && s.to_list.front()->owner == listing_owner::nobody)
            pop_task(s.to_list);
        if (!s.to_list.empty() && room_to_list(s.budget)) {
            listing_ref d = pop_task(s.to_list);
            if (d->state != listing_state::queued)
                continue;
            hold_listing(s.budget, d->hold);
            d->state = listing_state::listing;
            next->kind = task::listing;
            next->directory = std::move(d);
            // Room for more: the next worker held back is called here,
            // not by the walk.
            if (!s.to_list.empty() && room_to_list(s.budget))
                call_capped_worker(q, held);
            return true;
        }
        worker_wait(q, held, !s.to_list.empty());
    }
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
            if (s.to_read.empty())
                return;
            d = pop_task(s.to_read);
        }
        read_shares(s, d, false);
    }
}

}  // namespace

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
bool charge(read_ahead_state &s, const guard &, listed_directory &d, std::size_t at_least)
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
void task_took(read_ahead_state &s, const guard &held, const thread_times &spent, std::uint64_t end_ns)
{
    unsigned more = task_done(s.queue, held, spent, end_ns);
    for (unsigned n = 0; n < more && !(s.to_list.empty() && s.to_read.empty()); ++n)
        call_a_worker(s, held);
    s.budget.listings_bound = listing_budget(s.queue.wanted);
}

void call_a_worker(read_ahead_state &s, const guard &held) { call_worker<run_worker>(s.queue, held); }

bool push_task(std::vector<listing_ref> &heap, const listing_ref &d)
{
    try {
        heap.push_back(d);
    } catch (const std::bad_alloc &) {
        return false;
    }
    std::push_heap(heap.begin(), heap.end(), later);
    return true;
}

listing_ref pop_task(std::vector<listing_ref> &heap)
{
    std::pop_heap(heap.begin(), heap.end(), later);
    listing_ref d = std::move(heap.back());
    heap.pop_back();
    return d;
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
            if (start.wall_ns != 0) {
                thread_times end = thread_times_now(clock);
                task_took(s, held, times_between(start, end), end.wall_ns);
            }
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

bool holds_anything(read_ahead_state &s)
{
    guard held = lock_for_walk(s.queue);
    return descriptors_in_use(s.budget) > 0 || bytes_held(s.budget) > 0 || s.queue.running > 0;
}

void close_read_ahead(read_ahead_state &s, const guard &)
{
    close_budget(s.budget);
    s.queue.max_workers = 0;
    s.to_list.clear();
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
    s.to_list.clear();
    s.to_read.clear();
    unsigned first = workers_for(workers.count);
    unsigned asked_most = workers.fixed ? first : workers_limit;
    // Where the host kills a process that passes its limit on memory, the
    // listings and the workers' stacks keep within a share of it.
    memory_bounds memory = memory_budget(host_memory_limit(), asked_most);
    s.share_size = share_size == 0 ? 1 : share_size;
    budget_reset(s.budget, std::min(memory.bytes, s.test_bounds.bytes),
                 std::min(descriptor_budget(memory.workers), s.test_bounds.descriptors),
                 listing_budget(std::min(first, memory.workers)));
    // More workers than the budget has descriptors or start rooms for
    // would only wait for room.
    worker_bounds bounds = workers_allowed(workers, s.budget.descriptors_bound,
                                           static_cast<unsigned>(s.budget.bytes_bound / start_room));
    q.max_workers = std::min(bounds.most, memory.workers);
    q.wanted = std::min(bounds.first, memory.workers);
    q.fixed = workers.fixed;
    q.cpus = workers.fixed ? first : workers.count;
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
