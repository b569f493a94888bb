// What a thread's task took, as the host's clocks tell it: the read-ahead's
// only view of whether its workers compute or wait.
#pragma once

#include <cstdint>

// The time on the clock and the CPU time of the calling thread, in
// nanoseconds, and where the host tells it, the time it spent ready to run
// but waiting for a CPU: what a task took of each is the difference of
// two. Where the host cannot tell a thread's CPU time, it is the clock's,
// as if the thread never waited.
struct thread_times {
    std::uint64_t wall_ns;
    std::uint64_t cpu_ns;
    std::uint64_t queued_ns;
    bool queue_known;
};

// What a task took: the difference of its end and start.
inline thread_times times_between(const thread_times &start, const thread_times &end)
{
    thread_times took{end.wall_ns - start.wall_ns, end.cpu_ns - start.cpu_ns, 0, false};
    if (start.queue_known && end.queue_known) {
        took.queued_ns = end.queued_ns - start.queued_ns;
        took.queue_known = true;
    }
    return took;
}
