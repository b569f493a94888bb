// A queue of work and its threads: the workers' start, sleep, wake-up and
// stop, and how many of them take tasks. It knows nothing of what a task
// is: its user keeps the tasks, names the loop each worker runs (a
// template parameter of call_worker), and tells it when work comes and
// when a task is done. The count wanted follows worker_count.h's rule.
//
// The lock discipline, for the read-ahead as a whole. One mutex,
// work_queue::lock, guards everything the threads share: the queue, the
// tasks its user keeps, the budget, and a listing's fields that
// listing_ahead.h says are guarded.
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
// lock. No worker ever waits for the walk, and the walk waits only for
// what a worker has claimed, which goes on to its end without anything
// more: nothing waits in a circle.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/read_ahead/host.h"
#include "platform/read_ahead/worker_count.h"

using guard = std::unique_lock<std::mutex>;

struct work_queue {
    std::mutex lock;
    std::condition_variable work;      // workers wait here for a task or for room
    std::condition_variable progress;  // the walk waits here
    worker_thread threads[workers_limit];
    unsigned running = 0;
    unsigned sleeping = 0;  // workers waiting in worker_wait
    unsigned wakeups = 0;   // of them, those already called
    unsigned capped = 0;    // of them, those waiting for room
    unsigned max_workers = 0;  // the most that may run (0: none)
    unsigned wanted = 0;       // of them, those that take tasks now
    unsigned cpus = 0;         // the CPUs the count wanted is reckoned for
    bool fixed = true;         // wanted stays as configured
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

// A task that took `took` is done (a worker's, or one the walk did
// itself): the figures and the count wanted follow. Returns how many more
// workers are wanted than before, for the user to call to its queued work.
// Nothing changes while the count is fixed.
unsigned task_done(work_queue &q, const guard &held, const thread_times &took, std::uint64_t end_ns);

// Whether the worker asking for a task is one more than the count wanted,
// and is to wait instead.
bool worker_spare(const work_queue &q, const guard &held);

// The walk's thread takes the lock many thousands of times, each for a
// moment, while workers hold it for moments too: it spins a while before
// it sleeps on it.
guard lock_for_walk(work_queue &q);

// Whether another worker is to start, for work that none of those running
// is free to take: while fewer run than are wanted.
bool wants_another_worker(const work_queue &q, const guard &held);

// A worker has started (true) or could not be (false): the count follows,
// and with none more to be had, what there is is what may run.
void worker_started(work_queue &q, const guard &held, bool started);

// Calls a waiting worker to new work, unless as many as are wanted are
// awake already, or starts one running `body` while there are fewer than
// allowed: no more threads than the work needs. A thread that cannot be
// made leaves the work to those there are.
template <void *(*body)(void *)>
void call_worker(work_queue &q, const guard &held)
{
    if (q.stopping)
        return;
    if (q.sleeping > q.wakeups) {
        // As many awake or called as are wanted: one more called would
        // find itself spare and sleep again, a wake-up and a turn at the
        // lock for nothing at every task queued. Those awake take the work.
        if (q.running - q.sleeping + q.wakeups >= q.wanted)
            return;
        ++q.wakeups;
        q.work.notify_one();
        return;
    }
    if (!wants_another_worker(q, held))
        return;
    worker_started(q, held, q.running < q.threads_bound && start_worker_thread(&q.threads[q.running], body));
}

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
