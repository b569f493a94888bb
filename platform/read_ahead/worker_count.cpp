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

worker_bounds workers_allowed(workers_asked asked, unsigned descriptors, unsigned start_rooms)
{
    unsigned first = workers_for(asked.count);
    if (asked.fixed)
        return {first, first};
    unsigned most = workers_limit;
    if (descriptors < most)
        most = descriptors;
    if (start_rooms < most)
        most = start_rooms;
    return {first, most > first ? most : first};
}

bool parse_schedstat(const char *text, std::uint64_t *queued_ns)
{
    char *end = nullptr;
    std::strtoull(text, &end, 10);
    if (end == text)
        return false;
    char *after = nullptr;
    unsigned long long queued = std::strtoull(end, &after, 10);
    if (after == end)
        return false;
    *queued_ns = queued;
    return true;
}

void note_task(worker_figures &f, const thread_times &took, std::uint64_t end_ns, unsigned now)
{
    if (f.rate_count != now) {
        f.rate_count = now;
        f.rate_tasks = 0;
        f.rate_start_ns = end_ns;
    } else {
        ++f.rate_tasks;
    }
    f.rate_end_ns = end_ns;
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

bool rate_known(const worker_figures &f)
{
    return f.rate_tasks >= 2 * f.rate_count + 8 && f.rate_end_ns > f.rate_start_ns;
}

namespace {

// Whether the rate at the count `now` gained less than a quarter of what
// the workers added would give if each did as much as before: rate /
// paid rate < 1 + (now - paid_count) / (4 paid_count), multiplied out (a
// few hundred tasks, seconds in nanoseconds: no overflow).
bool pays_no_more(const worker_figures &f, unsigned now)
{
    std::uint64_t time = f.rate_end_ns - f.rate_start_ns;
    std::uint64_t old = f.paid_count;
    return 4 * old * f.rate_tasks * f.paid_ns < (3 * old + now) * f.paid_tasks * time;
}

unsigned waiting_count(const worker_figures &f, unsigned cpus, unsigned most);

}  // namespace

unsigned waiting_wanted(const worker_figures &f, unsigned cpus, unsigned most, unsigned now)
{
    if (f.tasks < figures_enough)
        return now;
    unsigned fewest = cpus >= 2 ? cpus : 0;
    if (fewest > most)
        fewest = most;
    unsigned target = waiting_count(f, cpus, most);
    return target == 0 ? fewest : target;
}

unsigned workers_wanted(worker_figures &f, unsigned cpus, unsigned most, unsigned now)
{
    if (f.tasks < figures_enough)
        return now;
    unsigned fewest = cpus >= 2 ? cpus : 0;
    if (fewest > most)
        fewest = most;
    unsigned target = waiting_wanted(f, cpus, most, now);
    if (target <= fewest)
        return target;
    if (target > f.ceiling)
        target = f.ceiling > fewest ? f.ceiling : fewest;
    if (now >= 2 && rate_known(f) && f.paid_count != now) {
        if (f.paid_count != 0 && f.paid_count < now && pays_no_more(f, now)) {
            f.ceiling = f.paid_count;
            return f.paid_count;
        }
        f.paid_count = now;
        f.paid_tasks = f.rate_tasks;
        f.paid_ns = f.rate_end_ns - f.rate_start_ns;
    }
    if (target <= now)
        return target;
    if (now >= 2 && f.paid_count != now)
        return now;  // until the rate at the count now is known
    unsigned next = now < 2 ? 2 : 2 * now;
    return target < next ? target : next;
}

namespace {

// The count the waiting alone asks for; 0 while the tasks do not wait.
unsigned waiting_count(const worker_figures &f, unsigned cpus, unsigned most)
{
    std::uint64_t not_queued = f.wall_ns - f.queued_ns;
    // Waiting for the file system is waiting in every task; a tree in
    // memory on a busy machine has many tasks wait for a CPU or a lock.
    if (8 * f.waited < 7 * f.tasks || not_queued < 4 * f.cpu_ns)
        return 0;
    // A few tasks' figures: no overflow. No CPU time counted is as much
    // waiting as can be.
    std::uint64_t wanted = f.cpu_ns == 0     ? most
                           : f.unknown == 0 ? 2 * cpus * not_queued / f.cpu_ns
                                            : 3 * cpus * not_queued / (4 * f.cpu_ns);
    // At least two: one worker beside the walk is slower than none.
    std::uint64_t fewest = cpus >= 2 ? cpus : 2;
    if (wanted < fewest)
        wanted = fewest;
    return wanted > most ? most : static_cast<unsigned>(wanted);
}

}  // namespace
