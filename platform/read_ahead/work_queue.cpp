#include "platform/read_ahead/work_queue.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/read_ahead/listing_ahead.h"

namespace {

bool later(const listing_ref &a, const listing_ref &b) { return later_in_walk(*a, *b); }

// A hint to the processor that this thread is waiting in a loop.
inline void cpu_relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// --- how many workers ------------------------------------------------------

// Whether another worker is to start, for work that none of those running
// is free to take: while fewer run than are wanted (workers_wanted).
bool wants_another_worker(const work_queue &q, const guard &)
{
    return q.running < q.wanted && q.running < q.max_workers;
}

}  // namespace

unsigned workers_for(unsigned asked)
{
    if (asked <= 1)
        return 0;
    return asked > workers_limit ? workers_limit : asked;
}

workers_asked threads_from_environment()
{
    const char *text = std::getenv("MORVELIS_THREADS");
    if (text != nullptr && *text != '\0') {
        char *end = nullptr;
        long n = std::strtol(text, &end, 10);
        if (*end == '\0' && n >= 0)
            return {n > static_cast<long>(workers_limit) ? workers_limit : static_cast<unsigned>(n), true};
    }
    unsigned cpus = usable_cpus();
    return {cpus > workers_limit ? workers_limit : cpus, false};
}

void note_task(worker_figures &f, const thread_times &took)
{
    if (f.tasks >= figures_kept) {
        f.wall_ns /= 2;
        f.cpu_ns /= 2;
        f.queued_ns /= 2;
        f.tasks /= 2;
        f.waited /= 2;
        f.unknown /= 2;
    }
    std::uint64_t queued = took.queue_known && took.queued_ns < took.wall_ns ? took.queued_ns : 0;
    f.wall_ns += took.wall_ns;
    f.cpu_ns += took.cpu_ns;
    f.queued_ns += queued;
    ++f.tasks;
    f.waited += took.wall_ns - queued >= 4 * took.cpu_ns ? 1 : 0;
    f.unknown += took.queue_known ? 0 : 1;
}

unsigned workers_wanted(const worker_figures &f, unsigned cpus, unsigned most, unsigned now)
{
    if (f.tasks < figures_enough)
        return now;
    std::uint64_t not_queued = f.wall_ns - f.queued_ns;
    // Waiting for the file system is waiting in every task; a tree in
    // memory on a busy machine has many tasks wait for a CPU or a lock.
    if (8 * f.waited < 7 * f.tasks || not_queued < 4 * f.cpu_ns)
        return cpus < most ? cpus : most;
    // A few tasks' figures: no overflow. No CPU time counted is as much
    // waiting as can be.
    std::uint64_t wanted = f.cpu_ns == 0     ? most
                           : f.unknown == 0 ? 2 * cpus * not_queued / f.cpu_ns
                                            : 3 * cpus * not_queued / (4 * f.cpu_ns);
    if (wanted < cpus)
        wanted = cpus;
    return wanted > most ? most : static_cast<unsigned>(wanted);
}

void task_done(work_queue &q, const guard &held, const thread_times &took)
{
    if (q.cpus == 0)
        return;
    note_task(q.figures, took);
    unsigned before = q.wanted;
    q.wanted = workers_wanted(q.figures, q.cpus, q.max_workers, q.wanted);
    q.waiting.store(q.wanted > q.cpus, std::memory_order_relaxed);
    for (unsigned n = before; n < q.wanted && !(q.to_list.empty() && q.to_read.empty()); ++n)
        call_worker(q, held);
}

bool worker_spare(const work_queue &q, const guard &) { return q.running - q.sleeping > q.wanted; }

// --- the lock, the queues and the workers -----------------------------------

guard lock_for_walk(work_queue &q)
{
    for (int i = 0; i < 4000; ++i) {
        if (q.lock.try_lock())
            return guard(q.lock, std::adopt_lock);
        cpu_relax();
    }
    return guard(q.lock);
}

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

void call_worker(work_queue &q, const guard &held)
{
    if (q.stopping)
        return;
    if (q.sleeping > q.wakeups) {
        ++q.wakeups;
        q.work.notify_one();
        return;
    }
    if (!wants_another_worker(q, held))
        return;
    if (q.running < q.threads_bound && start_worker_thread(&q.threads[q.running], run_worker)) {
        ++q.running;
        if (q.running > q.peak_threads)
            q.peak_threads = q.running;
        return;
    }
    q.max_workers = q.running;
    q.wanted = q.running;
}

void call_capped_worker(work_queue &q, const guard &)
{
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
