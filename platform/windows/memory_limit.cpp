// Windows kills no process for its memory: a job object's limit makes the
// allocation that passes it fail, which the read-ahead meets by holding
// less, so it sets no limit of its own here.
#include "platform/read_ahead/host.h"

std::uint64_t host_memory_limit() { return no_memory_limit; }
