// The read-ahead's worker threads on Win32: each with a small stack
// reserved for it, its CPU time told by GetThreadTimes.
#pragma once

#include <cstddef>

#include <windows.h>

#include "platform/read_ahead/thread_times.h"

// The stack each worker reserves: enough for a read of names and the host
// calls below it.
constexpr std::size_t worker_stack_size = std::size_t{256} << 10;

struct worker_thread {
    HANDLE thread;
    void *(*body)(void *);
};

// The CPUs this program may run on: those of its affinity mask.
unsigned usable_cpus();

// Starts `body` on a new thread; false, with nothing started or held, when
// the host cannot make one.
bool start_worker_thread(worker_thread *worker, void *(*body)(void *));

// Waits for the thread to end and closes its handle.
void join_worker_thread(worker_thread *worker);

// No window on a thread's scheduling: -1, and nothing to close.
int open_thread_clock();
void close_thread_clock(int clock);

// The calling thread's times: the performance counter and GetThreadTimes;
// the time it waited for a CPU is not known.
thread_times thread_times_now(int clock);
