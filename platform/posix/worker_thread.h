// Starting and ending the read-ahead's worker threads so that they cost
// little address space, and give it back when they end: a small stack of
// the program's own, and no memory arena reserved for each.
#pragma once

#include <cstddef>
#include <cstdint>

#include <pthread.h>

// The stack each worker gets: enough for a listing's block of entries and
// the host calls below it, whatever the limit on the walk's own stack.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t worker_stack_size = std::size_t{1} << 20;  // instrumented frames are bigger
#else
constexpr std::size_t worker_stack_size = std::size_t{256} << 10;
#endif

struct worker_thread {
    pthread_t thread;
    void *mapping;  // its stack, with a guard page below
    std::size_t mapping_size;
};

// The CPUs this program may run on: those it is bound to where the host
// tells, otherwise those online.
unsigned usable_cpus();

// Starts `body` on a new thread, named for the read-ahead where the host
// names threads. False, with nothing started or held, when
// the host cannot make one (no memory, no threads left).
bool start_worker_thread(worker_thread *worker, void *(*body)(void *));

// Waits for the thread to end, then frees its stack.
void join_worker_thread(worker_thread *worker);

// The time on the clock and the CPU time of the calling thread, in
// nanoseconds: what a worker's task took of each is the difference of two.
// Where the host cannot tell a thread's CPU time, it is the clock's, as if
// the thread never waited.
struct thread_times {
    std::uint64_t wall_ns;
    std::uint64_t cpu_ns;
};
thread_times thread_times_now();
