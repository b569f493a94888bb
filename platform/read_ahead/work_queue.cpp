/*
 * Keeps the counts by which workers start, sleep, are called and stop, changing them under the
 * queue's lock. A called worker stays in `sleeping` until it holds the lock again, and `wakeups`
 * marks it meanwhile. Finished tasks move `wanted`, which then decides whether a worker asking for
 * a task is spare and whether another thread starts.
 */
#include "platform/read_ahead/work_queue.h"

namespace {

// A hint to the processor that this thread is waiting in a loop.
inline void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

}  // namespace

unsigned task_done(work_queue &q, const guard &, const thread_times &took, std::uint64_t end_ns)
{
    if (q.fixed)
        return 0;
    note_task(q.figures, took, end_ns, q.wanted);
    unsigned before = q.wanted;
    q.wanted = workers_wanted(q.figures, q.cpus, q.max_workers, q.wanted);
    q.waiting.store(q.wanted > q.cpus, std::memory_order_relaxed);
    // Only growth is reported: from 4 to 8 gives 4, from 8 to 4 gives 0, and the surplus shows in
    // worker_spare.
    return q.wanted > before ? q.wanted - before : 0;
}

bool worker_spare(const work_queue &q, const guard &) { return q.running - q.sleeping > q.wanted; }

bool wants_another_worker(const work_queue &q, const guard &)
{
    return q.running < q.wanted && q.running < q.max_workers;
}

void worker_started(work_queue &q, const guard &, bool started)
{
    if (started) {
        ++q.running;
        if (q.running > q.peak_threads)
            q.peak_threads = q.running;
        return;
    }
    // Lowering the maximum to what runs keeps later calls from trying to make a thread again.
    q.max_workers = q.running;
    q.wanted = q.running;
}

guard lock_for_walk(work_queue &q)
{
    for (int i = 0; i < 4000; ++i) {
        if (q.lock.try_lock())
            return guard(q.lock, std::adopt_lock);
        cpu_relax();
    }
    return guard(q.lock);
}

void call_capped_worker(work_queue &q, const guard &)
{
    // `wakeups` does not tell which kind of waiter was called, so each call counts as one for
    // room.
    if (q.capped <= q.wakeups)
        return;
    ++q.wakeups;
    q.work.notify_one();
}

void worker_wait(work_queue &q, guard &held, bool for_room)
{
    ++q.sleeping;
    q.capped += for_room ? 1 : 0;
    q.work.wait(held);
    q.capped -= for_room ? 1 : 0;
    --q.sleeping;
    // A wake-up without a call, as from stop_workers, may find zero here, and the unsigned count
    // must not wrap.
    if (q.wakeups > 0)
        --q.wakeups;
}

void wait_for_progress(work_queue &q, guard &held, const void *what)
{
    q.awaited = what;
    q.progress.wait(held);
    q.awaited = nullptr;
}

void progress_made(work_queue &q, const guard &, const void *what)
{
    if (q.awaited == what)
        q.progress.notify_all();
}

bool workers_idle(const work_queue &q, const guard &)
{
    return q.sleeping == q.running && q.wakeups == 0;
}

void stop_workers(work_queue &q)
{
    unsigned count;
    {
        guard held(q.lock);
        q.stopping = true;
        q.work.notify_all();
        // Copied under the lock, since the joins run without it: a woken worker needs the lock to
        // leave its wait.
        count = q.running;
    }
    for (unsigned i = 0; i < count; ++i)
        join_worker_thread(&q.threads[i]);
    guard held(q.lock);
    q.running = 0;
    q.stopping = false;
    q.sleeping = 0;
    q.wakeups = 0;
    q.capped = 0;
}
