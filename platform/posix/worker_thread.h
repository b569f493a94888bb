// Starting and ending the read-ahead's worker threads so that they cost
// little address space, and give it back when they end: a small stack of
// the program's own, and no memory arena reserved for each.
#pragma once

#include <cstddef>
#include <cstdint>

#include <pthread.h>

#include "platform/read_ahead/thread_times.h"

// How much more stack a thread needs where the sanitizers instrument its
// frames, which are bigger then.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t instrumented_stack_factor = 4;
#else
constexpr std::size_t instrumented_stack_factor = 1;
#endif

// The stack each worker gets: enough for a listing's block of entries and
// the host calls below it, whatever the limit on the walk's own stack.
constexpr std::size_t worker_stack_size = (std::size_t{256} << 10) * instrumented_stack_factor;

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

// Starts `body(argument)` on a new thread whose stack of `stack_size` bytes
// the program maps itself, with a guard page below; false as above.
bool start_thread_on_own_stack(worker_thread *thread, void *(*body)(void *), void *argument,
                               std::size_t stack_size);

// Waits for the thread to end, then frees its stack (either kind).
void join_worker_thread(worker_thread *worker);

// The calling thread's own window on its scheduling (Linux's
// /proc/thread-self/schedstat), which it keeps open: a descriptor, or -1
// where there is none to be had.
int open_thread_clock();
void close_thread_clock(int clock);

// The calling thread's times, read through its `clock` where it has one.
thread_times thread_times_now(int clock);
