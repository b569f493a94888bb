// The program on a stack of its own: the walk recurses once per level, and
// the limit on the process's stack (RLIMIT_STACK, `ulimit -s`) may be
// smaller than the deepest walk needs, which would end it by SIGSEGV.
#include "platform/platform.h"
#include "platform/posix/worker_thread.h"

namespace {

// The deepest walk a DOS path allows (38 levels, each a path buffer and a
// search record, and the host calls below the last) needs under 64 KiB;
// only the pages it touches are ever used.
constexpr std::size_t program_stack_size = (std::size_t{1} << 20) * instrumented_stack_factor;

struct program_run {
    int argc;
    const char *const *argv;
    int status;
};

void *run(void *argument)
{
    program_run *r = static_cast<program_run *>(argument);
    r->status = morvelis_main(r->argc, r->argv);
    return nullptr;
}

}  // namespace

bool run_on_own_stack(int argc, const char *const *argv, int *status)
{
    program_run r{argc, argv, 0};
    worker_thread thread{};
    if (!start_thread_on_own_stack(&thread, run, &r, program_stack_size))
        return false;
    join_worker_thread(&thread);
    *status = r.status;
    return true;
}
