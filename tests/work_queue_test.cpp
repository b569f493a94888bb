// The queue of work and its threads alone, with a trivial task: a task
// holds its worker until the test lets it go, so that how many take tasks
// at once is a count, not a time.
#include "platform/read_ahead/work_queue.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

work_queue queue;
unsigned tasks_left = 0;  // guarded by queue.lock, as the queue's user keeps its tasks
unsigned in_task = 0;
unsigned most_at_once = 0;
bool let_go = false;

void *trivial_worker(void *)
{
    guard held(queue.lock);
    for (;;) {
        if (queue.stopping)
            return nullptr;
        if (worker_spare(queue, held) || tasks_left == 0 || let_go == false) {
            if (!worker_spare(queue, held) && tasks_left > 0) {
                // A task held until the test lets it go.
                --tasks_left;
                ++in_task;
                if (in_task > most_at_once)
                    most_at_once = in_task;
                while (!let_go && !queue.stopping) {
                    held.unlock();
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    held.lock();
                }
                --in_task;
                continue;
            }
            worker_wait(queue, held, false);
            continue;
        }
        --tasks_left;
    }
}

// Waits until `done` holds of the queue, looked at with its lock.
template <typename condition>
void wait_until(condition done)
{
    for (;;) {
        {
            guard held(queue.lock);
            if (done())
                return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Waits until every worker running is in a task or asleep.
void settle()
{
    wait_until([] { return in_task + queue.sleeping == queue.running && queue.wakeups == 0; });
}

void start(unsigned max_workers, unsigned wanted, unsigned tasks)
{
    guard held(queue.lock);
    queue.max_workers = max_workers;
    queue.wanted = wanted;
    queue.cpus = 0;
    tasks_left = tasks;
    in_task = 0;
    most_at_once = 0;
    let_go = false;
    for (unsigned i = 0; i < tasks; ++i)
        call_worker<trivial_worker>(queue, held);
}

}  // namespace

TEST(work_queue, as_many_take_tasks_at_once_as_are_wanted)
{
    struct row {
        unsigned max_workers, wanted, tasks, started, at_once;
    };
    const row rows[] = {
        {8, 3, 10, 3, 3},    // no more threads than are wanted
        {8, 8, 5, 5, 5},     // no more than the work needs
        {2, 6, 10, 2, 2},    // no more than may run
        {8, 1, 4, 1, 1},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.max_workers << " may run, " << r.wanted << " wanted");
        start(r.max_workers, r.wanted, r.tasks);
        settle();
        {
            guard held(queue.lock);
            EXPECT_EQ(queue.running, r.started);
            EXPECT_EQ(in_task, r.at_once);
            let_go = true;
        }
        stop_workers(queue);
        EXPECT_EQ(queue.running, 0u);
    }
}

TEST(work_queue, a_worker_beyond_the_count_wanted_sleeps_and_wakes_when_wanted)
{
    start(6, 4, 12);
    settle();
    {
        guard held(queue.lock);
        ASSERT_EQ(queue.running, 4u);
        EXPECT_EQ(in_task, 4u);
        // Fewer wanted: those running finish their tasks, and one of the
        // four is spare from then on.
        queue.wanted = 3;
        let_go = true;
    }
    wait_until([] { return tasks_left == 0 || most_at_once > 4; });
    {
        guard held(queue.lock);
        let_go = false;
        tasks_left = 3;
        for (unsigned i = 0; i < 3; ++i)
            call_worker<trivial_worker>(queue, held);
    }
    settle();
    {
        guard held(queue.lock);
        EXPECT_EQ(in_task, 3u) << "the spare worker sleeps";
        EXPECT_EQ(queue.sleeping, 1u);
        EXPECT_LE(most_at_once, 4u);
        let_go = true;
    }
    stop_workers(queue);
    EXPECT_EQ(queue.running, 0u);
}

TEST(work_queue, no_spare_worker_is_called_while_as_many_as_wanted_are_awake)
{
    // Six started, then fewer wanted: three of the six are spare.
    start(6, 6, 6);
    settle();
    {
        guard held(queue.lock);
        ASSERT_EQ(queue.running, 6u);
        queue.wanted = 3;
        let_go = true;
    }
    wait_until([] { return queue.sleeping == 6; });
    {
        guard held(queue.lock);
        let_go = false;
        tasks_left = 3;
        for (unsigned i = 0; i < 3; ++i)
            call_worker<trivial_worker>(queue, held);
        EXPECT_EQ(queue.wakeups, 3u) << "as many called as are wanted";
    }
    settle();
    {
        guard held(queue.lock);
        ASSERT_EQ(in_task, 3u);
        tasks_left = 2;
        for (unsigned i = 0; i < 2; ++i)
            call_worker<trivial_worker>(queue, held);
        EXPECT_EQ(queue.wakeups, 0u) << "three awake take the work; none of the spare is called";
        EXPECT_EQ(queue.running, 6u);
        let_go = true;
    }
    stop_workers(queue);
    EXPECT_EQ(queue.running, 0u);
}
