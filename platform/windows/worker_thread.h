// The read-ahead's worker threads on Win32: each with a small stack
// reserved for it, its CPU time told by GetThreadTimes. The calls on them
// are host.h's; worker_thread.cpp says how Win32 serves each.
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
