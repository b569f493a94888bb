#include "platform/windows/worker_thread.h"

#include "platform/read_ahead/host.h"

#include <cstdint>

namespace {

DWORD WINAPI run_body(void *argument)
{
    worker_thread *worker = static_cast<worker_thread *>(argument);
    worker->body(nullptr);
    return 0;
}

std::uint64_t filetime_ns(const FILETIME &t)
{
    return ((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) * 100;
}

std::uint64_t counter_frequency()
{
    LARGE_INTEGER f;
    return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? static_cast<std::uint64_t>(f.QuadPart)
                                                           : std::uint64_t{1};
}

std::uint64_t counter_ns()
{
    static const std::uint64_t frequency = counter_frequency();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    std::uint64_t ticks = static_cast<std::uint64_t>(now.QuadPart);
    // In two parts, so that a counter of many days does not overflow.
    return ticks / frequency * 1000000000u + ticks % frequency * 1000000000u / frequency;
}

}  // namespace

// Those of the program's affinity mask.
unsigned usable_cpus()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    unsigned count = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        for (; process != 0; process &= process - 1)
            ++count;
    }
    if (count == 0) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        count = info.dwNumberOfProcessors;
    }
    return count == 0 ? 1 : count;
}

// CreateThread with worker_stack_size reserved; no thread names (the call
// that gives them is missing on Windows 8).
bool start_worker_thread(worker_thread *worker, void *(*body)(void *))
{
    worker->body = body;
    // The size is the reservation, not the commitment: only the pages the
    // thread touches are ever committed.
    worker->thread =
        CreateThread(nullptr, worker_stack_size, run_body, worker, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    return worker->thread != nullptr;
}

void join_worker_thread(worker_thread *worker)
{
    WaitForSingleObject(worker->thread, INFINITE);
    CloseHandle(worker->thread);
    worker->thread = nullptr;
}

// No window on a thread's scheduling: the time it waited for a CPU is not
// known, and the performance counter and GetThreadTimes tell the rest.
int open_thread_clock() { return -1; }

void close_thread_clock(int) {}

thread_times thread_times_now(int)
{
    thread_times now{counter_ns(), 0, 0, false};
    now.cpu_ns = now.wall_ns;
    FILETIME created, exited, kernel, user;
    if (GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        now.cpu_ns = filetime_ns(kernel) + filetime_ns(user);
    return now;
}
