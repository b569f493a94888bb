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
// host whose program may use `cpus` CPUs.
workers_asked threads_asked(const char *text, unsigned cpus);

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
};

// Figures of this many tasks are enough to decide on (the first, the
// walk's own listing of where it starts, decides how its status calls go
// out); at figures_kept the older half is forgotten, so that the decision
// follows the latest.
constexpr unsigned figures_enough = 1;
constexpr unsigned figures_kept = 16;

// Adds one task's times to the figures, forgetting the older half of them
// once they hold figures_kept tasks.
void note_task(worker_figures &f, const thread_times &took);

// How many workers are to take tasks, from the figures of the latest tasks:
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
// one per CPU again once it has. `now` until the figures are enough.
unsigned workers_wanted(const worker_figures &f, unsigned cpus, unsigned most, unsigned now);
