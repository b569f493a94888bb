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
// - The budget's functions (read_ahead_budget.h) know of no lock: the
//   shared budget is passed to them only by a function holding it.
// Between the moments a thread touches only what it has claimed under the
// lock (listing_ahead.h). No worker ever waits for the walk, and the walk
// waits only for what a worker has claimed, which goes on to its end
// without anything more: nothing waits in a circle.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/posix/worker_thread.h"

using guard = std::unique_lock<std::mutex>;

struct listed_directory;
using listing_ref = std::shared_ptr<listed_directory>;

constexpr unsigned workers_limit = 64;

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
    unsigned max_workers = 0;
    unsigned threads_bound = ~0u;  // threads made before making one fails, for the tests
    unsigned peak_threads = 0;
    bool stopping = false;
    const void *awaited = nullptr;  // what the walk waits for
};

// The loop each worker runs, the listings' own (listing_ahead.cpp).
void *run_worker(void *);

// How many workers may run for a request of `asked` threads: none for 0 or
// 1 (the walk alone is faster than one worker beside it), at most
// workers_limit. Which of them start, as work comes, is call_worker's: the
// two are the one place that decides how many threads there are.
unsigned workers_for(unsigned asked);

// MORVELIS_THREADS when it is a number, otherwise the CPUs this program may
// use.
unsigned threads_from_environment();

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
