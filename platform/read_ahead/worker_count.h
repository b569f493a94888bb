// How many workers the read-ahead runs: the whole rule, from what it is
// asked for and what the host allows to what the workers' tasks show.
// Plain arithmetic on plain data, no threads, no clock: the queue
// (work_queue.h) keeps the state and calls it after each task.
#pragma once

#include <cstdint>

#include "platform/read_ahead/thread_times.h"

// The most workers. Through a file system that waits 1 ms a call, 128
// made a report a third faster than 64, and 256 no faster again: as many
// as the read-ahead's bytes have start rooms for.
constexpr unsigned workers_limit = 128;

// How many workers may run for a request of `asked` threads: none for 0 or
// 1 (the walk alone is faster than one worker beside it), at most
// workers_limit.
unsigned workers_for(unsigned asked);

// The workers asked for: MORVELIS_THREADS when it is a number, fixed;
// otherwise one per CPU this program may use, to start with, and more while
// they wait (workers_wanted).
struct workers_asked {
    unsigned count;
    bool fixed;
};

// What the value `text` of MORVELIS_THREADS (null: unset) asks for, on a
// host whose program may use `cpus` CPUs: a whole number from 0 up, fixed
// (at most workers_limit); anything else, one per CPU to start with.
workers_asked threads_asked(const char *text, unsigned cpus);

// The workers to start with and the most that may run, for what was asked
// and what the bounds give room for: `descriptors` held at once and
// `start_rooms` listings' first reads in the bytes. Fixed: the count asked
// (as workers_for says), both. Otherwise as many more as the bounds serve,
// up to workers_limit, even where none start: on one CPU the walk lists
// alone until its own calls are seen to wait.
struct worker_bounds {
    unsigned first;
    unsigned most;
};
worker_bounds workers_allowed(workers_asked asked, unsigned descriptors, unsigned start_rooms);

// Whether the tasks of `text` (/proc/thread-self/schedstat: "on-CPU-ns
// queued-ns slices") tell the time queued for a CPU, in `*queued_ns`.
bool parse_schedstat(const char *text, std::uint64_t *queued_ns);

// What the workers' tasks took, summed: their time on the clock, the CPU
// time their threads spent in them and the time they were ready to run but
// had no CPU. What is left is time spent waiting (for the file system or
// for a lock), and for a CPU too in the tasks whose queue time the host
// did not tell.
struct worker_figures {
    std::uint64_t wall_ns = 0;
    std::uint64_t cpu_ns = 0;
    std::uint64_t queued_ns = 0;
    unsigned tasks = 0;
    unsigned waited = 0;   // of them, those that waited 3/4 of the time not queued
    unsigned unknown = 0;  // of them, those whose queue time is not known
    // The rate of tasks done while `rate_count` were wanted: `rate_tasks`
    // of them from rate_start_ns to rate_end_ns on the clock.
    unsigned rate_count = ~0u;
    unsigned rate_tasks = 0;
    std::uint64_t rate_start_ns = 0;
    std::uint64_t rate_end_ns = 0;
    // The last count whose rate was known (0: none), and that rate.
    unsigned paid_count = 0;
    unsigned paid_tasks = 0;
    std::uint64_t paid_ns = 0;
    // A count that more workers were found not to pay beyond.
    unsigned ceiling = ~0u;
};

// Figures of this many tasks are enough to decide on (the first, the
// walk's own listing of where it starts, decides how its status calls go
// out); at figures_kept the older half is forgotten, so that the decision
// follows the latest.
constexpr unsigned figures_enough = 1;
constexpr unsigned figures_kept = 16;

// Adds one task's times, ended at `end_ns` on the clock while `now`
// workers were wanted, to the figures, forgetting the older half of them
// once they hold figures_kept tasks.
void note_task(worker_figures &f, const thread_times &took, std::uint64_t end_ns, unsigned now);

// Whether the rate of tasks done at the count now is known: enough tasks
// at it, twice the count and some.
bool rate_known(const worker_figures &f);

// How many workers the waiting asks for, from the figures of the latest tasks:
// one per CPU (`cpus`) unless 7 in 8 of those tasks, and all of them
// together, waited 3/4 of their time not queued for a CPU (on a tree in
// memory many wait long, for a lock or for a CPU that other work holds,
// and that is no reason for more); while they wait, (wall - queued) / cpu
// of them per CPU (the workers that would keep each CPU busy at the share
// of a CPU a task used), rounded down, at most `most`: twice that where
// the queue time of every task is known, since calls cost less CPU each
// the more are in flight, and three quarters of it where it is not, since
// then workers that a CPU cannot serve count as waiting, and only a count
// below what they show comes down again when waiting stops. Either way
// one per CPU again once it has, and on one CPU none (the walk alone).
// `now` until the figures are enough.
unsigned waiting_wanted(const worker_figures &f, unsigned cpus, unsigned most, unsigned now);

// How many workers are to take tasks: waiting_wanted, paced. More workers only while they pay: the count grows at most twice over at
// a time, from 2 up only once the rate of tasks done at the count now is
// known (rate_known), and a count whose rate gained less than a quarter
// of what its added workers would bring at the rate of the count before it
// (a disk that serves no more at once) goes back to that count, which is
// the ceiling from then on. `f` keeps the
// rates compared.
unsigned workers_wanted(worker_figures &f, unsigned cpus, unsigned most, unsigned now);
