// The read-ahead's workers and the queues they take their tasks from: two
// heaps of listings, each with the first in walk order on top, one lock
// over all the read-ahead shares, and the workers' start, sleep, wake-up
// and stop. What a task is, and which one comes next, is the listings'
// business (listing_ahead.h): the queue knows a listing only by its place
// in the walk.
//
// The lock discipline, for the read-ahead as a whole. One mutex,
// work_queue::lock, guards everything the threads share: the queue, the
// budget, and a listing's fields that listing_ahead.h says are guarded.
// - A function that takes `const guard &` is called with the lock held and
//   keeps it throughout; one that takes `guard &` may wait on a condition,
//   which releases the lock meanwhile, and its caller reads the state
//   afresh after it.
// - Every other function of the read-ahead is called without the lock and
//   takes it itself, for moments around its own updates: it lists, reads
//   status and joins threads between those moments, never with the lock.
//   The one host call that may come with the lock held is the close of a
//   directory kept open for its children (listing_ahead.h), when the last
//   of them is freed under it: quick on a local disk and through FUSE,
//   though an SMB share may take a round trip to close a directory.
// - The budget's functions (read_ahead_budget.h) know of no lock: the
//   shared budget is passed to them only by a function holding it.
// Between the moments a thread touches only what it has claimed under the
// lock (listing_ahead.h). No worker ever waits for the walk, and the walk
// waits only for what a worker has claimed, which goes on to its end
// without anything more: nothing waits in a circle.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/posix/worker_thread.h"

using guard = std::unique_lock<std::mutex>;

struct listed_directory;
using listing_ref = std::shared_ptr<listed_directory>;

// The most workers. Through a file system that waits 1 ms a call, 128
// made a report a third faster than 64, and 256 no faster again: as many
// as the read-ahead's bytes have start rooms for.
constexpr unsigned workers_limit = 128;

// What the workers' tasks took, summed: their time on the clock, the CPU
// time their threads spent in them and the time they were ready to run but
// had no CPU. What is left is time spent waiting (for the file system or
// for a lock), and for a CPU too in the tasks whose queue time the host
// did not tell.
struct worker_figures {
    std::uint64_t wall_ns = 0;
    std::uint64_t cpu_ns = 0;
    std::uint64_t queued_ns = 0;
    unsigned tasks = 0;
    unsigned waited = 0;   // of them, those that waited 3/4 of the time not queued
    unsigned unknown = 0;  // of them, those whose queue time is not known
};

struct work_queue {
    std::mutex lock;
    std::condition_variable work;      // workers wait here for a task or for room
    std::condition_variable progress;  // the walk waits here
    std::vector<listing_ref> to_list;  // listings to read
    std::vector<listing_ref> to_read;  // listings with status shares unclaimed
    worker_thread threads[workers_limit];
    unsigned running = 0;
    unsigned sleeping = 0;  // workers waiting in worker_wait
    unsigned wakeups = 0;   // of them, those already called
    unsigned capped = 0;    // of them, those waiting for room
    unsigned max_workers = 0;  // the most that may run (0: no read-ahead)
    unsigned wanted = 0;       // of them, those that take tasks now
    unsigned cpus = 0;         // the fewest wanted; 0: wanted stays max_workers
    worker_figures figures;    // of the latest tasks
    // Whether more workers than CPUs are wanted, or fixed: read without
    // the lock.
    std::atomic<bool> waiting{false};
    bool clocks = false;  // whether each worker may keep a descriptor for its clock
    unsigned threads_bound = ~0u;  // threads made before making one fails, for the tests
    unsigned peak_threads = 0;
    bool stopping = false;
    const void *awaited = nullptr;  // what the walk waits for
};

// The loop each worker runs, the listings' own (listing_ahead.cpp).
void *run_worker(void *);

// How many workers may run for a request of `asked` threads: none for 0 or
// 1 (the walk alone is faster than one worker beside it), at most
// workers_limit. Which of them start, as work comes, is call_worker's, and
// how many of them take tasks is workers_wanted's: the three are the one
// place that decides how many threads there are.
unsigned workers_for(unsigned asked);

// The workers asked for: MORVELIS_THREADS when it is a number, fixed;
// otherwise one per CPU this program may use, to start with, and more while
// they wait (workers_wanted).
struct workers_asked {
    unsigned count;
    bool fixed;
};
workers_asked threads_from_environment();

// Figures of this many tasks are enough to decide on (the first, the
// walk's own listing of where it starts, decides how its status calls go
// out); at figures_kept the older half is forgotten, so that the decision
// follows the latest.
constexpr unsigned figures_enough = 1;
constexpr unsigned figures_kept = 16;

// Adds one task's times to the figures, forgetting the older half of them
// once they hold figures_kept tasks.
void note_task(worker_figures &f, const thread_times &took);

// How many workers are to take tasks, from the figures of the latest tasks:
// one per CPU (`cpus`) unless 7 in 8 of those tasks, and all of them
// together, waited 3/4 of their time not queued for a CPU (on a tree in
// memory many wait long, for a lock or for a CPU that other work holds,
// and that is no reason for more); while they wait, (wall - queued) / cpu
// of them per CPU (the workers that would keep each CPU busy at the share
// of a CPU a task used), rounded down, at most `most`: twice that where
// the queue time of every task is known, since calls cost less CPU each
// the more are in flight, and three quarters of it where it is not, since
// then workers that a CPU cannot serve count as waiting, and only a count
// below what they show comes down again when waiting stops. Either way
// one per CPU again once it has. `now` until the figures are enough.
unsigned workers_wanted(const worker_figures &f, unsigned cpus, unsigned most, unsigned now);

// A worker, or the walk listing a directory itself, has finished a task
// that took `took`: the figures and the count wanted follow, with workers
// called to the queued work that more may take. Nothing changes while the
// count is fixed.
void task_done(work_queue &q, const guard &held, const thread_times &took);

// Whether the worker asking for a task is one more than the count wanted,
// and is to wait instead.
bool worker_spare(const work_queue &q, const guard &held);

// The walk's thread takes the lock many thousands of times, each for a
// moment, while workers hold it for moments too: it spins a while before
// it sleeps on it.
guard lock_for_walk(work_queue &q);

// False, with nothing queued, when the heap cannot grow.
bool push_task(std::vector<listing_ref> &heap, const listing_ref &d);
listing_ref pop_task(std::vector<listing_ref> &heap);

// Calls a waiting worker to new work, or starts one while there are fewer
// than allowed: no more threads than the work needs. A thread that cannot
// be made leaves the work to those there are, or to the walk.
void call_worker(work_queue &q, const guard &held);

// Calls one of the workers waiting for room, if one is and is not called
// already.
void call_capped_worker(work_queue &q, const guard &held);

// A worker waits for a task, or for room where `for_room`.
void worker_wait(work_queue &q, guard &held, bool for_room);

// The walk waits for a change in `what`, which a worker is making.
void wait_for_progress(work_queue &q, guard &held, const void *what);

// Something changed in `what`: the walk, if it waits for it, looks again.
void progress_made(work_queue &q, const guard &held, const void *what);

// Whether no worker has anything it could do: each waits for a task or
// for room, and none has been called.
bool workers_idle(const work_queue &q, const guard &held);

// Tells the workers to stop, joins them (without the lock) and leaves the
// queue with none, ready to start them again.
void stop_workers(work_queue &q);
