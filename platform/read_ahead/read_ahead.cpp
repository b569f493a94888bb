// The walk's side of the searches: the open searches, and for each new one
// its listing, taken from the read-ahead where a worker prepared it, or
// made here on the walk's thread. With no workers this is the whole of a
// search: the walk lists the directory and reads its status itself, and
// takes no lock.
#include "platform/read_ahead/read_ahead.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "platform/listing.h"
#include "platform/read_ahead/listing_ahead.h"
#include "platform/walk_guess.h"

namespace {

struct open_search_entry {
    int handle;
    search_place place;   // where there is no listing of the read-ahead
    listing_ref listing;  // the read-ahead's, which reads its children ahead
};

const search_place &place_of(const open_search_entry &e)
{
    return e.listing != nullptr ? e.listing->place : e.place;
}

// The walk's thread alone touches these.
std::vector<open_search_entry> open_searches;  // innermost last
bool configured = false;
bool alone = true;  // no workers: nothing of the read-ahead is in use
std::uint32_t unpredicted = 0;  // searches not foreseen, listed here with workers
read_ahead_counts counts{};

// The walk's own buffer for reading entries: no room for it on the stack.
entries_block &walk_block()
{
    static entries_block block;
    return block;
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
open_search_entry *open_parent(const char *pattern, std::size_t directory_length)
{
    for (auto it = open_searches.rbegin(); it != open_searches.rend(); ++it) {
        const std::string &dos = place_of(*it).dos;
        std::size_t length = dos.size();
        if (length == 0 || length > directory_length || (dos.back() != '\\' && dos.back() != '/'))
            continue;
        if (std::strncmp(pattern, dos.c_str(), length) == 0)
            return &*it;
    }
    return nullptr;
}

bool resource_error(int error) { return host_out_of_descriptors(error) || host_out_of_memory(error); }

// The directory a search lists on the walk's thread: the anchor where the
// search is by a full path, otherwise a descriptor of its own, closed with it.
struct walk_directory {
    directory_handle own;
    walk_directory() = default;
    walk_directory(const walk_directory &) = delete;
    walk_directory &operator=(const walk_directory &) = delete;
    ~walk_directory() { close_directory(own); }
};

// Opens the directory that a search of `pattern` lists, below the open
// search `parent` when there is one; `*last` at the pattern's last
// component. False, with `*error`, when it cannot.
bool open_walk_directory(const char *pattern, std::size_t directory_length, const open_search_entry *parent,
                         search_place &place, walk_directory &directory, const char **last, int *error)
{
    place.dos.assign(pattern, directory_length);
    if (parent != nullptr) {
        const search_place &above = place_of(*parent);
        place.anchor = above.anchor;
        place.anchor_length = above.anchor_length;
        directory.own.fd =
            open_search_directory_below(place.anchor->directory.fd, pattern + place.anchor_length, last);
        if (directory.own.fd < 0) {
            *error = errno;
            return false;
        }
        return true;
    }
    int fd = open_search_directory(pattern, last);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    try {
        place.anchor = std::make_shared<anchor_directory>(fd);
    } catch (const std::bad_alloc &) {
        close_descriptor(fd);
        throw;
    }
    place.anchor_length = directory_length;
    return true;
}

// Lists on the walk's thread a directory that was not read ahead, below
// the open search `parent` when there is one, into `search`: with no
// workers into `*entries`, status and all; with workers as a listing of
// the read-ahead, which shares out the status of a big one and reads its
// subdirectories ahead. False, with the host's `*error`, when it cannot.
bool list_here(const char *pattern, std::size_t directory_length, const open_search_entry *parent,
               open_search_entry &search, listing_buffer &entries, int *error)
{
    thread_times start = alone ? thread_times{0, 0, 0, false} : thread_times_now(-1);
    walk_directory directory;
    search_place place;
    const char *last = nullptr;
    if (!open_walk_directory(pattern, directory_length, parent, place, directory, &last, error))
        return false;
    directory_handle &reader = directory.own.fd >= 0 ? directory.own : place.anchor->directory;
    if (!read_names(reader, last, entries, walk_block(), error))
        return false;
    entries.sort();
    if (alone) {
        if (!host_lists_status)
            read_status(reader.fd, entries, 0, entries.size(), nullptr);
        search.place = std::move(place);
        return true;
    }
    thread_times end = thread_times_now(-1);
    search.listing = listed_by_walk(read_ahead(), std::move(place), reader.fd, entries, ++unpredicted,
                                    times_between(start, end), end.wall_ns);
    return true;
}

// One attempt at a search; 0 with `*error` when it fails.
int try_open_search(const char *pattern, std::uint8_t mask, int *error)
{
    *error = 0;
    try {
        // Room in the table first: nothing can fail once the listing is made.
        open_searches.reserve(open_searches.size() + 1);
        const char *last = last_component(pattern);
        std::size_t directory_length = static_cast<std::size_t>(last - pattern);
        open_search_entry *parent = open_parent(pattern, directory_length);
        open_search_entry search{0, {}, nullptr};
        const char *name = nullptr;
        std::size_t length = 0;
        if (!alone && parent != nullptr && parent->listing != nullptr &&
            predicted_child(pattern, directory_length, parent->listing->place.dos.size(), &name, &length))
            search.listing = take_prepared(read_ahead(), *parent->listing, name, length);
        bool prepared = search.listing != nullptr;
        listing_buffer listed;
        if (!prepared) {
            int host_error = 0;
            if (!list_here(pattern, directory_length, parent, search, listed, &host_error)) {
                *error = search_error(host_error);
                return 0;
            }
        }
        listing_buffer &entries = search.listing != nullptr ? search.listing->entries : listed;
        entries.remove_unset_and(attr_selected_by_mask & ~mask);
        std::size_t given = entries.size();
        int handle = listing_adopt(entries);
        if (handle == 0) {
            *error = host_no_descriptors_code;
            if (search.listing != nullptr)
                drop_listing(read_ahead(), *search.listing);
            return 0;
        }
        if (prepared) {
            ++counts.listings_ready;
            counts.entries_ready += given;
        } else {
            ++counts.listings_here;
            counts.entries_here += given;
        }
        search.handle = handle;
        open_searches.push_back(std::move(search));
        return handle;
    } catch (const std::bad_alloc &) {
        *error = host_no_memory_code;
        return 0;
    }
}

// For a walk that has run short of memory or descriptors: the read-ahead
// stops for good, its workers end (their stacks go back too), and all it
// holds is dropped; the walk lists every directory itself from now on.
void step_back()
{
    read_ahead_state &s = read_ahead();
    {
        guard held = lock_for_walk(s.queue);
        close_read_ahead(s, held);
        for (open_search_entry &open : open_searches) {
            if (open.listing != nullptr)
                drop_children(s, held, *open.listing);
        }
    }
    stop_read_ahead(s);
    alone = true;
}

void configure(workers_asked workers, std::size_t segment)
{
    alone = !configure_read_ahead(read_ahead(), workers, segment);
    counts = read_ahead_counts{};
    configured = true;
}

}  // namespace

int open_search(const char *pattern, std::uint8_t mask, int *error)
{
    *error = 0;
    if (!configured)
        configure(threads_asked(std::getenv("MORVELIS_THREADS"), usable_cpus()), read_ahead().share_size);
    int handle = try_open_search(pattern, mask, error);
    // Short of memory or descriptors: what the read-ahead holds may be what
    // the walk lacks. With no workers it holds nothing.
    if (handle == 0 && resource_error(*error) && !alone && holds_anything(read_ahead())) {
        step_back();
        handle = try_open_search(pattern, mask, error);
    }
    return handle;
}

void close_search(int handle)
{
    for (auto it = open_searches.rbegin(); it != open_searches.rend(); ++it) {
        if (it->handle == handle) {
            listing_ref d = std::move(it->listing);
            open_searches.erase(std::next(it).base());
            if (d != nullptr)
                drop_listing(read_ahead(), *d);
            return;
        }
    }
}

void stop_reading_ahead()
{
    if (alone)
        return;
    read_ahead_state &s = read_ahead();
    {
        guard held = lock_for_walk(s.queue);
        for (open_search_entry &open : open_searches) {
            if (open.listing != nullptr)
                drop_children(s, held, *open.listing);
        }
    }
    stop_read_ahead(s);
    // Every listing still queued is a dropped one: freed here, outside the
    // lock, with the descriptors its references keep open.
    std::vector<listing_ref> queued;
    {
        guard held = lock_for_walk(s.queue);
        queued.swap(s.to_list);
    }
}

void read_ahead_configure(unsigned workers, std::size_t segment) { configure({workers, true}, segment); }

void read_ahead_configure_adapting(unsigned cpus, std::size_t segment) { configure({cpus, false}, segment); }

void read_ahead_test_bounds(const read_ahead_bounds *bounds)
{
    read_ahead_state &s = read_ahead();
    guard held(s.queue.lock);
    s.test_bounds = bounds != nullptr ? *bounds : read_ahead_bounds{~std::size_t{0}, ~0u, ~0u};
}

read_ahead_peaks read_ahead_peaks_now()
{
    read_ahead_state &s = read_ahead();
    guard held(s.queue.lock);
    read_ahead_peaks peaks = s.configured_bounds;
    peaks.bytes = s.budget.peak_bytes;
    peaks.descriptors = s.budget.peak_descriptors;
    peaks.threads = s.queue.peak_threads;
    return peaks;
}

read_ahead_counts read_ahead_counts_now() { return counts; }

unsigned read_ahead_workers_running()
{
    work_queue &q = read_ahead().queue;
    guard held(q.lock);
    return q.running;
}

void read_ahead_settle()
{
    work_queue &q = read_ahead().queue;
    for (;;) {
        {
            guard held(q.lock);
            if (workers_idle(q, held))
                return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}
