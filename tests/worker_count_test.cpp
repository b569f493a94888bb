// How many workers the read-ahead wants, from the figures of their tasks:
// plain arithmetic, no threads, no clock.
#include "platform/read_ahead/worker_count.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

worker_figures figures(std::uint64_t wall_ns, std::uint64_t cpu_ns, std::uint64_t queued_ns, unsigned tasks,
                       unsigned waited, unsigned unknown)
{
    worker_figures f;
    f.wall_ns = wall_ns;
    f.cpu_ns = cpu_ns;
    f.queued_ns = queued_ns;
    f.tasks = tasks;
    f.waited = waited;
    f.unknown = unknown;
    return f;
}

thread_times took(std::uint64_t wall_ns, std::uint64_t cpu_ns)
{
    return thread_times{wall_ns, cpu_ns, 0, false};
}

// A task of `cpu_ns` computing and `wait_ns` waiting, on one of `n` workers
// sharing `cpus` CPUs: a worker that finds no CPU free waits for one, and
// the host tells that time where `known`.
thread_times task_took(std::uint64_t cpu_ns, std::uint64_t wait_ns, unsigned n, unsigned cpus, bool known)
{
    std::uint64_t busy = cpu_ns * n / cpus;
    std::uint64_t wall = cpu_ns + wait_ns > busy ? cpu_ns + wait_ns : busy;
    if (!known)
        return took(wall, cpu_ns);
    return thread_times{wall, cpu_ns, wall - cpu_ns - wait_ns, true};
}

// The count wanted after `tasks` such tasks, one decision after each, from `n`.
unsigned after_tasks(unsigned n, int tasks, std::uint64_t cpu_ns, std::uint64_t wait_ns, unsigned cpus,
                     unsigned most, bool known = false)
{
    worker_figures f;
    for (int i = 0; i < tasks; ++i) {
        note_task(f, task_took(cpu_ns, wait_ns, n, cpus, known));
        n = workers_wanted(f, cpus, most, n);
    }
    return n;
}

}  // namespace

TEST(worker_count, workers_wanted_follows_the_share_of_time_spent_waiting)
{
    // `unknown`: tasks whose time queued for a CPU the host did not tell.
    struct row {
        std::uint64_t wall_us, cpu_us, queued_us;
        unsigned tasks, waited, unknown, cpus, most, now, wanted;
    };
    const row rows[] = {
        {1200, 30, 0, 0, 0, 0, 2, 64, 2, 2},            // nothing to go by
        {1200, 30, 0, 1, 1, 1, 2, 64, 2, 60},           // the first task alone: the walk's own listing
        {1000, 900, 0, 16, 0, 16, 2, 64, 2, 2},         // computing
        {3999, 1000, 0, 16, 16, 16, 15, 64, 15, 15},    // computing just over a quarter of the time
        {1000, 900, 0, 16, 0, 16, 2, 64, 40, 2},        // waiting stopped: one per CPU again
        {4000, 1000, 0, 16, 16, 16, 2, 64, 2, 6},       // waiting 3/4 of the time: 3/4 of 2 x 4
        {5333, 1000, 0, 16, 16, 16, 2, 64, 2, 7},       // rounded down
        {1200, 30, 0, 16, 16, 16, 2, 64, 2, 60},        // 1 ms calls of 30 us each: 3/4 of 2 x 40
        {1200, 30, 0, 16, 14, 16, 2, 64, 2, 60},        // 7 in 8 tasks waited
        {1200, 30, 0, 16, 13, 16, 15, 64, 15, 15},      // fewer did, the rest computed
        {1200, 30, 0, 16, 16, 16, 2, 48, 2, 48},        // no more than the most
        {1200, 30, 0, 16, 16, 16, 15, 64, 15, 64},
        {1200, 0, 0, 16, 16, 16, 2, 64, 2, 64},         // no CPU time counted at all
        {1000, 900, 0, 16, 0, 16, 15, 6, 15, 6},        // fewer descriptors than CPUs
        {32000, 1000, 0, 16, 16, 16, 2, 64, 64, 48},    // 64 computing on 2 CPUs wait for them
        {1200, 30, 0, 16, 16, 0, 2, 200, 2, 160},       // queue times known: 2 x 2 x 40
        {1200, 30, 0, 16, 16, 1, 2, 200, 2, 60},        // one not known: 3/4 of it
        {2200, 30, 1000, 16, 16, 0, 2, 200, 2, 160},    // time queued for a CPU is no waiting
        {32000, 1000, 31000, 16, 0, 0, 2, 64, 64, 2},   // 64 computing on 2 CPUs: one per CPU at once
        {5000, 1000, 1001, 16, 16, 0, 15, 64, 15, 15},  // waiting under 3/4 of the time not queued
    };
    for (const row &r : rows) {
        worker_figures f =
            figures(r.wall_us * 1000, r.cpu_us * 1000, r.queued_us * 1000, r.tasks, r.waited, r.unknown);
        EXPECT_EQ(workers_wanted(f, r.cpus, r.most, r.now), r.wanted)
            << r.wall_us << " us on the clock, " << r.cpu_us << " us of CPU, " << r.queued_us
            << " us queued, " << r.waited << " of " << r.tasks << " tasks waited, " << r.unknown
            << " not known";
    }
}

TEST(worker_count, note_task_forgets_the_older_half_of_full_figures)
{
    worker_figures f;
    for (unsigned i = 0; i < figures_kept; ++i)
        note_task(f, took(100, i % 2 == 0 ? 60 : 25));
    EXPECT_EQ(f.tasks, figures_kept);
    EXPECT_EQ(f.wall_ns, 100u * figures_kept);
    EXPECT_EQ(f.waited, figures_kept / 2) << "those that waited 3/4 of their time";
    EXPECT_EQ(f.unknown, figures_kept);
    note_task(f, thread_times{1000, 150, 500, true});
    EXPECT_EQ(f.tasks, figures_kept / 2 + 1);
    EXPECT_EQ(f.waited, figures_kept / 4) << "waited less than 3/4 of the time it was not queued";
    EXPECT_EQ(f.unknown, figures_kept / 2);
    EXPECT_EQ(f.wall_ns, 50u * figures_kept + 1000);
    EXPECT_EQ(f.cpu_ns, 85u * figures_kept / 4 + 150);
    EXPECT_EQ(f.queued_ns, 500u);
}

TEST(worker_count, workers_grow_while_they_wait_and_come_back_when_waiting_stops)
{
    // 1 ms round trips of 30 us CPU each, on 2 CPUs: as many as keep 3/4
    // of the CPUs busy; then a tree all in memory, tasks of CPU alone.
    unsigned n = after_tasks(2, 200, 30000, 1170000, 2, 64);
    EXPECT_EQ(n, 60u);
    EXPECT_EQ(after_tasks(n, 200, 30000, 0, 2, 64), 2u);
    // Where the host tells the time queued for a CPU, twice as many, and
    // the same way back.
    n = after_tasks(2, 200, 30000, 1170000, 2, 128, true);
    EXPECT_EQ(n, 128u);
    EXPECT_EQ(after_tasks(n, 200, 30000, 0, 2, 128, true), 2u);
    // On 15 CPUs up to the most; a warm tree never goes past one per CPU.
    EXPECT_EQ(after_tasks(15, 200, 30000, 1170000, 15, 64), 64u);
    EXPECT_EQ(after_tasks(15, 200, 30000, 3000, 15, 64), 15u);
    EXPECT_EQ(after_tasks(15, 200, 30000, 3000, 15, 64, true), 15u);
    // Nor one where every third task waits long for a lock or a CPU.
    worker_figures f;
    unsigned count = 15;
    for (int i = 0; i < 200; ++i) {
        note_task(f, took(i % 3 == 2 ? 5000000 : 40000, 40000));
        count = workers_wanted(f, 15, 64, count);
        EXPECT_EQ(count, 15u) << "after task " << i;
    }
    // Calls that cost more CPU than the CPUs have: no more than they serve,
    // or twice that where the queue time is known, and that count holds.
    n = after_tasks(2, 200, 300000, 900000, 2, 64);
    EXPECT_GE(n, 3u);
    EXPECT_LE(n, 6u);
    n = after_tasks(2, 200, 300000, 900000, 2, 64, true);
    EXPECT_GE(n, 8u);
    EXPECT_LE(n, 16u);
}
