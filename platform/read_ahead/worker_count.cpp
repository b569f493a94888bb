#include "platform/read_ahead/worker_count.h"

#include <cstdlib>

unsigned workers_for(unsigned asked)
{
    if (asked <= 1)
        return 0;
    return asked > workers_limit ? workers_limit : asked;
}

workers_asked threads_asked(const char *text, unsigned cpus)
{
    if (text != nullptr && *text != '\0') {
        char *end = nullptr;
        long n = std::strtol(text, &end, 10);
        if (*end == '\0' && n >= 0)
            return {n > static_cast<long>(workers_limit) ? workers_limit : static_cast<unsigned>(n), true};
    }
    return {cpus > workers_limit ? workers_limit : cpus, false};
}

void note_task(worker_figures &f, const thread_times &took)
{
    if (f.tasks >= figures_kept) {
        f.wall_ns /= 2;
        f.cpu_ns /= 2;
        f.queued_ns /= 2;
        f.tasks /= 2;
        f.waited /= 2;
        f.unknown /= 2;
    }
    std::uint64_t queued = took.queue_known && took.queued_ns < took.wall_ns ? took.queued_ns : 0;
    f.wall_ns += took.wall_ns;
    f.cpu_ns += took.cpu_ns;
    f.queued_ns += queued;
    ++f.tasks;
    f.waited += took.wall_ns - queued >= 4 * took.cpu_ns ? 1 : 0;
    f.unknown += took.queue_known ? 0 : 1;
}

unsigned workers_wanted(const worker_figures &f, unsigned cpus, unsigned most, unsigned now)
{
    if (f.tasks < figures_enough)
        return now;
    std::uint64_t not_queued = f.wall_ns - f.queued_ns;
    // Waiting for the file system is waiting in every task; a tree in
    // memory on a busy machine has many tasks wait for a CPU or a lock.
    if (8 * f.waited < 7 * f.tasks || not_queued < 4 * f.cpu_ns)
        return cpus < most ? cpus : most;
    // A few tasks' figures: no overflow. No CPU time counted is as much
    // waiting as can be.
    std::uint64_t wanted = f.cpu_ns == 0     ? most
                           : f.unknown == 0 ? 2 * cpus * not_queued / f.cpu_ns
                                            : 3 * cpus * not_queued / (4 * f.cpu_ns);
    if (wanted < cpus)
        wanted = cpus;
    return wanted > most ? most : static_cast<unsigned>(wanted);
}
