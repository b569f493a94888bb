// The listings read ahead: each directory the walk is expected to search,
// listed by a worker before the search asks for it, its status calls
// shared out among the workers when it is big, and its own subdirectories
// queued. The guess of the walk's next search is walk_guess.h's. Its
// rooms: listing_ahead.cpp (the life cycle, the worker's loop, the
// configuration), status_shares.cpp, listing_children.cpp, hand_over.cpp
// (the walk's side of a listing).
//
// A listing's life cycle (`state`, with every change made under the lock):
//
//   queued --claimed by a worker--> listing --names in--> sharing
//   sharing --last share read--> ready
//   listing or sharing --out of bounds, a host error, dropped--> failed
//   listed by the walk itself: sharing --> ready
//
// Its subdirectories are queued once it is ready, or, for a listing read
// ahead where the host lists the kind of every name, as soon as its names
// are in: on a file server their listings then go out beside its status
// calls rather than after the last of them. A kind listed that its status
// belies only costs time: the walk enters what the statuses say.
//
// and who wants it (`owner`): the read-ahead, which counts it in its
// budget; the walk, once a search has taken it or listed it itself, which
// keeps it outside the budget; nobody, once dropped (passed by the walk,
// or its search closed), when what no thread works on is freed at once and
// a worker at it stops at its next moment with the lock.
//
// Between those moments a thread touches only what it has claimed: the
// worker that claims a queued listing owns its `directory` and `entries`;
// once it is sharing, each share's range of entries belongs to the thread
// that claimed it and the descriptor is only read; the thread that reads
// the last share owns the whole listing again until it is ready, and from
// then on only the walk's thread touches it. A listing is kept alive by the
// references of its parent's children, the queues, the open searches and
// any thread working on it, and freed with the last of them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/listing.h"
#include "platform/read_ahead/host.h"
#include "platform/read_ahead/read_ahead.h"
#include "platform/read_ahead/read_ahead_budget.h"
#include "platform/read_ahead/work_queue.h"

// The directory that the paths of listings below it are resolved from: the
// one a search by a full path opened, or a listing read ahead whose
// children open their directories from it, one name each, counted then in
// `counted`. Closed with the last user.
struct anchor_directory {
    directory_handle directory;
    std::atomic<unsigned> *counted = nullptr;
    explicit anchor_directory(int descriptor, std::atomic<unsigned> *in = nullptr) : counted(in)
    {
        directory.fd = descriptor;
    }
    anchor_directory(const anchor_directory &) = delete;
    anchor_directory &operator=(const anchor_directory &) = delete;
    ~anchor_directory()
    {
        close_directory(directory);
        if (counted != nullptr)
            counted->fetch_sub(1, std::memory_order_relaxed);
    }
};

// Where a search's directory is: its DOS path up to its last separator,
// and the anchor that stands for the first `anchor_length` bytes of it.
struct search_place {
    std::string dos;
    std::shared_ptr<anchor_directory> anchor;
    std::size_t anchor_length = 0;
};

struct listed_directory;
using listing_ref = std::shared_ptr<listed_directory>;

enum class listing_state { queued, listing, sharing, ready, failed };
enum class listing_owner { read_ahead, walk, nobody };

struct listed_directory {
    // Set before it is shared, then only read.
    search_place place;
    std::vector<std::uint32_t> order;  // its place in depth-first order
    std::size_t shell = 0;             // counted in the budget's shell_bytes
    std::size_t share_size = 0;        // set before it is sharing

    // Guarded by the lock.
    listing_state state = listing_state::queued;
    listing_owner owner = listing_owner::read_ahead;
    // Set with the lock once the owner is nobody, and read without it by
    // the thread at its status calls or its names, which then stop before
    // their next host call: on a file server a dropped big directory would
    // otherwise keep a worker at it for thousands of round trips.
    std::atomic<bool> unwanted{false};
    budget_hold hold;
    std::size_t shares = 0;
    std::size_t next_share = 0;
    std::size_t shares_left = 0;
    std::vector<listing_ref> children;  // read ahead, in the order of their names
    std::size_t passed = 0;             // the children before it are gone

    // As the life cycle says.
    directory_handle directory;  // a worker's, read ahead; closed when finished
    int status_from = -1;        // what its status is read relative to
    listing_buffer entries;
    // Children queued as soon as its names were in, by the kinds the host
    // listed, and its descriptor, kept for them, held till it is finished.
    bool children_queued = false;
    std::shared_ptr<anchor_directory> kept;

    ~listed_directory();
};

// Everything the read-ahead's threads share.
struct read_ahead_state {
    work_queue queue;
    // Two heaps, each with the first in walk order on top.
    std::vector<listing_ref> to_list;  // listings to read
    std::vector<listing_ref> to_read;  // listings with status shares unclaimed
    read_ahead_budget budget;
    std::size_t share_size = 512;  // set only while no worker runs; see share_for
    read_ahead_bounds test_bounds{~std::size_t{0}, ~0u, ~0u};  // for the next configuration
    read_ahead_peaks configured_bounds{};  // the peaks' bounds, as configured
};

// Entries per share of a big directory's status calls: share_size while
// the workers compute, so that each share is worth a worker's wake-up, and
// while they wait (more of them than CPUs are wanted, or fixed) at most
// waiting_share, so that a directory's status calls go out to the many
// workers at once rather than one after another.
constexpr std::size_t waiting_share = 16;
std::size_t share_for(std::size_t share_size, bool waiting);

// Never destroyed: workers may still be waiting on it as the program exits.
read_ahead_state &read_ahead();

// The listing of `parent`'s child `name` prepared by the read-ahead, waited
// for if a worker is at it; null when there is none to take, and the walk
// lists the directory itself.
listing_ref take_prepared(read_ahead_state &s, listed_directory &parent, const char *name,
                          std::size_t length);

// A directory the walk's thread listed itself (its names in `entries`,
// sorted, which took it `took`), at `place`, its status read relative to
// `status_from`: its
// status shared out among the workers when it is big, its subdirectories
// queued for reading ahead. Returns it complete; `status_from` stays the
// caller's.
listing_ref listed_by_walk(read_ahead_state &s, search_place &&place, int status_from,
                           listing_buffer &entries, std::uint32_t unpredicted, const thread_times &took,
                           std::uint64_t end_ns);

// Drops a listing and everything read ahead below it.
void drop_listing(read_ahead_state &s, listed_directory &d);

// Drops what was read ahead below `d`, `d` itself kept.
void drop_children(read_ahead_state &s, const guard &held, listed_directory &d);

// Whether the read-ahead holds anything: memory, a descriptor, a thread.
bool holds_anything(read_ahead_state &s);

// Ends the workers and finishes the listings that were sharing (their
// unclaimed shares read here, or only counted for those dropped), so that
// each gives back what it holds.
void stop_read_ahead(read_ahead_state &s);

// The read-ahead stops for good: no more bounds, no more workers.
void close_read_ahead(read_ahead_state &s, const guard &held);

// Starts afresh with `workers` workers (as workers_for says), fixed or as
// many more as workers_wanted finds they are worth, and
// shares of `share_size` entries, within the bounds of the host and the
// tests' bounds. No search may be open. False when that leaves no worker:
// nothing of the read-ahead is in use then.
bool configure_read_ahead(read_ahead_state &s, workers_asked workers, std::size_t share_size);

// --- within the read-ahead -----------------------------------------------------

// The loop each worker runs.
void *run_worker(void *);

// Calls a worker to queued work (call_worker with the listings' loop).
void call_a_worker(read_ahead_state &s, const guard &held);

// False, with nothing queued, when the heap cannot grow.
bool push_task(std::vector<listing_ref> &heap, const listing_ref &d);
listing_ref pop_task(std::vector<listing_ref> &heap);

// Whether the read-ahead has workers and bounds to read ahead in.
bool reading_ahead(const read_ahead_state &s, const guard &held);

// Room was freed: the queue calls a worker held back for it.
void freed(read_ahead_state &s, const guard &held, bool room);

// A listing's part of the budget given back, or counted as its entries
// are now or as `at_least`: the listings a search has are outside the
// budget, and always fit.
void uncharge(read_ahead_state &s, const guard &held, listed_directory &d);
void give_back_descriptor(read_ahead_state &s, const guard &held, listed_directory &d);
bool charge(read_ahead_state &s, const guard &held, listed_directory &d, std::size_t at_least = 0);

// Drops a listing and everything read ahead below it. What no thread is
// working on is freed now; a listing some thread is reading is freed by
// that thread, which sees that nobody wants it.
void drop(read_ahead_state &s, const guard &held, listed_directory &d);

// A listing read ahead that failed, or that its reader gave up: the search
// that wants it lists the directory itself.
void fail(read_ahead_state &s, const guard &held, listed_directory &d);

// A task took this long: the count of workers wanted follows, and the
// listings they may hold with it.
void task_took(read_ahead_state &s, const guard &held, const thread_times &spent, std::uint64_t end_ns);

// Every share of `d` is in, and its entries are this thread's: drops what
// could not be read, closes its descriptor, queues its subdirectories for
// reading ahead (unless they were queued early) and hands it to the search
// that waits for it.
void finish(read_ahead_state &s, const listing_ref &d);

struct share_claim {
    std::size_t first;
    std::size_t last;
    bool skip;  // dropped: nothing to read
    bool own;   // read through a descriptor of its own
};

// The listings of the subdirectories of a listing, made before they are
// queued: their room reserved, and the listing's descriptor where they
// open theirs from it.
struct children_made {
    std::vector<listing_ref> listings;
    std::size_t reserved = 0;
    std::shared_ptr<anchor_directory> anchor;
};

// Claims the next share of `d`; false when none is left to claim.
// `may_open` lets it take a descriptor of its own from the budget.
bool claim_share(read_ahead_state &s, const guard &held, listed_directory &d, bool may_open,
                 share_claim *claim);

// Reads a claimed share and counts it done; finishes the listing when it
// was the last. True when it was.
bool read_share(read_ahead_state &s, const listing_ref &d, const share_claim &claim);

// Claims and reads shares of `d` until none is left to claim. True when
// this thread finished the listing.
bool read_shares(read_ahead_state &s, const listing_ref &d, bool may_open);

// The names of `d` are in and sorted, and this thread's: a directory of one
// share has its status read here at once, a bigger one is shared out among
// the workers, this thread among them.
void read_status_and_finish(read_ahead_state &s, const listing_ref &d, bool may_open);

// Makes the listings of the subdirectories of `d` that the walk will
// search, as many as the bounds allow, and queues them unless nobody wants
// `d` any more; early: as soon as its names are in, by the kinds the host
// listed.
children_made make_children_of(read_ahead_state &s, listed_directory &d);
void queue_children(read_ahead_state &s, const guard &held, listed_directory &d, children_made &made);
void queue_children_early(read_ahead_state &s, const listing_ref &d);
