// How many workers the read-ahead wants, from the figures of their tasks:
// plain arithmetic, no threads, no clock.
#include "platform/read_ahead/worker_count.h"

#include "platform/read_ahead/listing_ahead.h"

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
    std::uint64_t clock = 1;
    for (int i = 0; i < tasks; ++i) {
        thread_times t = task_took(cpu_ns, wait_ns, n, cpus, known);
        // n workers at once finish a task each in its time.
        clock += t.wall_ns / (n == 0 ? 1 : n);
        note_task(f, t, clock, n);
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
        EXPECT_EQ(waiting_wanted(f, r.cpus, r.most, r.now), r.wanted)
            << r.wall_us << " us on the clock, " << r.cpu_us << " us of CPU, " << r.queued_us
            << " us queued, " << r.waited << " of " << r.tasks << " tasks waited, " << r.unknown
            << " not known";
    }
}

TEST(worker_count, note_task_forgets_the_older_half_of_full_figures)
{
    worker_figures f;
    for (unsigned i = 0; i < figures_kept; ++i)
        note_task(f, took(100, i % 2 == 0 ? 60 : 25), 1 + i, 2);
    EXPECT_EQ(f.tasks, figures_kept);
    EXPECT_EQ(f.wall_ns, 100u * figures_kept);
    EXPECT_EQ(f.waited, figures_kept / 2) << "those that waited 3/4 of their time";
    EXPECT_EQ(f.unknown, figures_kept);
    note_task(f, thread_times{1000, 150, 500, true}, 100, 2);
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
    unsigned n = after_tasks(2, 600, 30000, 1170000, 2, 64);
    EXPECT_EQ(n, 60u);
    EXPECT_EQ(after_tasks(n, 600, 30000, 0, 2, 64), 2u);
    // Where the host tells the time queued for a CPU, twice as many, and
    // the same way back.
    n = after_tasks(2, 600, 30000, 1170000, 2, 128, true);
    EXPECT_EQ(n, 128u);
    EXPECT_EQ(after_tasks(n, 600, 30000, 0, 2, 128, true), 2u);
    // On 15 CPUs up to the most; a warm tree never goes past one per CPU.
    EXPECT_EQ(after_tasks(15, 600, 30000, 1170000, 15, 64), 64u);
    EXPECT_EQ(after_tasks(15, 600, 30000, 3000, 15, 64), 15u);
    EXPECT_EQ(after_tasks(15, 600, 30000, 3000, 15, 64, true), 15u);
    // Nor one where every third task waits long for a lock or a CPU.
    worker_figures f;
    unsigned count = 15;
    for (int i = 0; i < 200; ++i) {
        note_task(f, took(i % 3 == 2 ? 5000000 : 40000, 40000), 1 + i, count);
        count = workers_wanted(f, 15, 64, count);
        EXPECT_EQ(count, 15u) << "after task " << i;
    }
    // Calls that cost more CPU than the CPUs have: no more than they serve,
    // or twice that where the queue time is known, and that count holds.
    n = after_tasks(2, 600, 300000, 900000, 2, 64);
    EXPECT_GE(n, 3u);
    EXPECT_LE(n, 6u);
    n = after_tasks(2, 600, 300000, 900000, 2, 64, true);
    EXPECT_GE(n, 8u);
    EXPECT_LE(n, 16u);
}

namespace {

// The count after `tasks` tasks on a disk that serves `at_once` requests
// at a time, each task `latency_ns` long when it need not queue there: more
// workers than that only lengthen each task.
unsigned on_a_disk(unsigned n, int tasks, unsigned at_once, std::uint64_t latency_ns, unsigned cpus)
{
    worker_figures f;
    std::uint64_t clock = 1;
    for (int i = 0; i < tasks; ++i) {
        std::uint64_t wall = n > at_once ? latency_ns * n / at_once : latency_ns;
        clock += wall / (n == 0 ? 1 : n);
        note_task(f, thread_times{wall, 20000, 0, false}, clock, n);
        n = workers_wanted(f, cpus, workers_limit, n);
    }
    return n;
}

}  // namespace

TEST(worker_count, more_workers_only_while_the_rate_of_tasks_done_grows)
{
    struct row {
        unsigned cpus, at_once, wanted;
    };
    const row rows[] = {
        {15, 1000, 128},  // a file server: every worker more is served
        {15, 15, 15},     // a disk that serves 15 at once: no more than 15
        {15, 24, 30},     // 30 still gain a quarter of what they add; 60 do not
        {2, 1000, 75},    // as many as the waiting asks for on 2 CPUs
        {1, 1000, 37},    // one CPU whose walk waits
        {1, 4, 4},
    };
    for (const row &r : rows) {
        unsigned start = r.cpus >= 2 ? r.cpus : 0;
        EXPECT_EQ(on_a_disk(start, 2000, r.at_once, 1000000, r.cpus), r.wanted)
            << r.cpus << " CPUs, " << r.at_once << " served at once";
    }
}

TEST(worker_count, one_cpu_has_no_workers_while_the_walk_computes)
{
    // Tasks of CPU alone on one CPU: none; waiting: at least two, since one
    // worker beside the walk is slower than none.
    EXPECT_EQ(after_tasks(0, 50, 30000, 3000, 1, 128), 0u);
    EXPECT_EQ(after_tasks(0, 1, 30000, 1170000, 1, 128), 2u);
    EXPECT_EQ(after_tasks(8, 50, 30000, 0, 1, 128), 0u) << "back to the walk alone";
}

TEST(worker_count, threads_asked_reads_morvelis_threads)
{
    struct row {
        const char *text;
        unsigned cpus, count;
        bool fixed;
    };
    const row rows[] = {
        {nullptr, 15, 15, false}, {"", 4, 4, false},     {"0", 15, 0, true},   {"1", 15, 1, true},
        {"64", 2, 64, true},      {"1000", 2, 128, true}, {"-3", 6, 6, false}, {"8x", 6, 6, false},
        {"x", 1, 1, false},       {nullptr, 300, 128, false},
    };
    for (const row &r : rows) {
        workers_asked asked = threads_asked(r.text, r.cpus);
        EXPECT_EQ(asked.count, r.count) << (r.text ? r.text : "unset");
        EXPECT_EQ(asked.fixed, r.fixed) << (r.text ? r.text : "unset");
    }
}

TEST(worker_count, workers_allowed_within_the_bounds)
{
    struct row {
        unsigned count;
        bool fixed;
        unsigned descriptors, start_rooms, first, most;
    };
    const row rows[] = {
        {15, false, 384, 1024, 15, 128},  // as many more as the bounds serve
        {15, false, 20, 1024, 15, 20},    // fewer descriptors
        {15, false, 384, 40, 15, 40},     // fewer start rooms
        {15, false, 6, 1024, 15, 15},     // never fewer than to start with
        {1, false, 384, 1024, 0, 128},    // one CPU: none to start with
        {1, true, 384, 1024, 0, 0},       // one asked: none
        {64, true, 6, 1024, 64, 64},      // fixed: what was asked
        {0, true, 384, 1024, 0, 0},
    };
    for (const row &r : rows) {
        worker_bounds b = workers_allowed({r.count, r.fixed}, r.descriptors, r.start_rooms);
        EXPECT_EQ(b.first, r.first) << r.count << (r.fixed ? " fixed" : "");
        EXPECT_EQ(b.most, r.most) << r.count << (r.fixed ? " fixed" : "");
    }
}

TEST(worker_count, parse_schedstat_finds_the_time_queued)
{
    struct row {
        const char *text;
        bool known;
        std::uint64_t queued;
    };
    const row rows[] = {
        {"123456 7890 12\n", true, 7890}, {"0 0 0", true, 0}, {"18446744073709551615 5 1", true, 5},
        {"123456", false, 0},             {"", false, 0},     {"x 5 1", false, 0},
    };
    for (const row &r : rows) {
        std::uint64_t queued = 0;
        EXPECT_EQ(parse_schedstat(r.text, &queued), r.known) << r.text;
        if (r.known)
            EXPECT_EQ(queued, r.queued) << r.text;
    }
}

TEST(worker_count, status_shares_are_small_only_while_workers_wait)
{
    struct row {
        std::size_t share_size;
        bool waiting;
        std::size_t share;
    };
    const row rows[] = {{512, false, 512}, {512, true, waiting_share}, {8, true, 8}, {8, false, 8}};
    for (const row &r : rows)
        EXPECT_EQ(share_for(r.share_size, r.waiting), r.share) << r.share_size << (r.waiting ? " waiting" : "");
}
