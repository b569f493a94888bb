// The listings that searches take, prepared ahead of the walk by worker
// threads where there are any: when a directory is listed, each of its
// subdirectories that the walk will enter is queued, and a later search of
// one of them by the pattern the walk gives it (both as platform.h says the
// walk goes) takes the listing prepared for it, or lists it itself if no
// worker has got there or the walk went otherwise. A big directory's status
// calls are shared out among the workers. What a search returns, and in
// what order, is the same as without the read-ahead.
//
// The read-ahead only ever helps: it holds at most a few MiB of listings
// and the descriptors its budget allows (from the limit on open files, with
// room kept for the walk), and whatever it cannot have (a thread, memory, a
// descriptor) makes it do less, never the walk lose an entry.
//
// Its rooms, in platform/read_ahead/, the same for every host with
// threads: this header and read_ahead.cpp, the walk's side (the open
// searches, a directory the walk lists itself, stepping back);
// listing_ahead.h, the listings read ahead; read_ahead_budget.h, what it
// may hold; work_queue.h, a queue of work and its threads, and the lock
// discipline of them all; worker_count.h, how many threads; host.h, what
// the host gives. The guess of the walk's next search is
// platform/walk_guess.h's.
#pragma once

#include <cstddef>
#include <cstdint>

// Opens a search: lists the directory that the DOS pattern `pattern`
// searches, keeping the entries its last component matches and `mask`
// admits, in their reporting order, in a listing of its own. Returns the
// listing's handle (see listing.h); 0 when there is none, with `*error` 0
// when there is nothing to list (no such directory, not a directory, not
// allowed) and otherwise the host's code for what it could not give.
int open_search(const char *pattern, std::uint8_t mask, int *error);

// The search of `handle` is over (its listing closed or handed out to its
// end): what was read ahead below it and not taken is dropped.
void close_search(int handle);

// The walk is over: what was read ahead and not taken is dropped, a worker
// at a listing stops before its next host call, and every worker has ended
// when this returns. The next search starts them again as work comes.
void stop_reading_ahead();

// At most `workers` worker threads, started only as work comes (0 or 1: no
// read-ahead), and `segment` entries of a big directory per share of its
// status calls. Otherwise set once from MORVELIS_THREADS, or the CPUs the
// program may use when that is not a number. Call it while no search is
// open.
void read_ahead_configure(unsigned workers, std::size_t segment);

// The same with `cpus` workers to start with, and more while they wait
// rather than compute (work_queue.h): what it does when MORVELIS_THREADS
// is not a number, with the CPUs it may use.
void read_ahead_configure_adapting(unsigned cpus, std::size_t segment);

// For the tests: lower bounds than the real ones, which the next
// read_ahead_configure takes as well: at most `bytes` of listings read
// ahead, `descriptors` open at once, and `threads` threads made before
// making one fails as it does when the host has none left. Null: the real
// bounds alone.
struct read_ahead_bounds {
    std::size_t bytes;
    unsigned descriptors;
    unsigned threads;
};
void read_ahead_test_bounds(const read_ahead_bounds *bounds);

// What the read-ahead has held at most since it was configured, and the
// bounds it had: the tests check the one against the other.
struct read_ahead_peaks {
    std::size_t bytes;
    std::size_t bytes_bound;
    unsigned descriptors;
    unsigned descriptors_bound;
    unsigned threads;  // started
    unsigned threads_bound;
};
read_ahead_peaks read_ahead_peaks_now();

// What the searches took since the read-ahead was configured: the listings
// it handed over ready, and those the walk's thread had to list itself,
// with the entries the searches gave of each kind.
struct read_ahead_counts {
    std::size_t listings_ready;
    std::size_t entries_ready;
    std::size_t listings_here;
    std::size_t entries_here;
};
read_ahead_counts read_ahead_counts_now();

// For the tests: how many worker threads there are now, started and not
// yet joined.
unsigned read_ahead_workers_running();

// For the tests: waits until no worker has anything more it could do, so
// that all the read-ahead can prepare for the walk's next search is ready.
void read_ahead_settle();
