#include "platform/posix/worker_thread.h"

#include <cstdlib>
#include <thread>

#include "platform/read_ahead/worker_count.h"

#include <fcntl.h>

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#ifdef MORVELIS_HAVE_SCHED_GETAFFINITY
#include <sched.h>
#endif
#if defined(__has_include)
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif
#endif

namespace {

// glibc gives each new thread that allocates an arena of its own, reserving
// 64 MiB of address space for each: a dozen workers would reserve more than
// a modest limit on the address space allows. The workers allocate a few
// times per directory, so they share the one arena.
void share_one_arena()
{
#ifdef M_ARENA_MAX
    static const int once = mallopt(M_ARENA_MAX, 1);
    (void)once;
#endif
}

// Shows the workers by name in ps and top where the host names threads.
void name_worker(pthread_t thread)
{
#ifdef MORVELIS_HAVE_PTHREAD_SETNAME_NP
    pthread_setname_np(thread, "morvelis-read");
#else
    (void)thread;
#endif
}

std::uint64_t nanoseconds(const timespec &t)
{
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u + static_cast<std::uint64_t>(t.tv_nsec);
}

}  // namespace

int open_thread_clock()
{
#ifdef __linux__
    return open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
#else
    return -1;
#endif
}

void close_thread_clock(int clock)
{
    if (clock >= 0)
        close(clock);
}

thread_times thread_times_now(int clock)
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    thread_times now{nanoseconds(t), 0, 0, false};
    now.cpu_ns = now.wall_ns;
#ifdef CLOCK_THREAD_CPUTIME_ID
    // Not the clock's first figure, which lags by the slice the thread
    // is running in.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0)
        now.cpu_ns = nanoseconds(t);
#endif
    // "on-CPU-ns queued-ns slices"
    char text[96];
    ssize_t got = clock >= 0 ? pread(clock, text, sizeof text - 1, 0) : -1;
    if (got > 0) {
        text[got] = '\0';
        now.queue_known = parse_schedstat(text, &now.queued_ns);
    }
    return now;
}

unsigned usable_cpus()
{
#ifdef MORVELIS_HAVE_SCHED_GETAFFINITY
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#else
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0)
        return static_cast<unsigned>(online);
#endif
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

// The stack is mapped here rather than left to the thread library, which
// keeps the stacks of ended threads for reuse: a walk that stops its
// workers for want of memory gets their stacks back.
bool start_thread_on_own_stack(worker_thread *thread, void *(*body)(void *), void *argument,
                               std::size_t stack_size)
{
    long page = sysconf(_SC_PAGESIZE);
    std::size_t guard = page > 0 ? static_cast<std::size_t>(page) : 4096;
    std::size_t size = guard + stack_size;
    void *mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    pthread_attr_t attributes;
    bool started = false;
    if (mprotect(mapping, guard, PROT_NONE) == 0 && pthread_attr_init(&attributes) == 0) {
        started = pthread_attr_setstack(&attributes, static_cast<char *>(mapping) + guard,
                                        stack_size) == 0 &&
                  pthread_create(&thread->thread, &attributes, body, argument) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started) {
        munmap(mapping, size);
        return false;
    }
    thread->mapping = mapping;
    thread->mapping_size = size;
    return true;
}

bool start_worker_thread(worker_thread *worker, void *(*body)(void *))
{
    share_one_arena();
    if (!start_thread_on_own_stack(worker, body, nullptr, worker_stack_size))
        return false;
    name_worker(worker->thread);
    return true;
}

void join_worker_thread(worker_thread *worker)
{
    pthread_join(worker->thread, nullptr);
    munmap(worker->mapping, worker->mapping_size);
    worker->mapping = nullptr;
}
