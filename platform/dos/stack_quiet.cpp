// The programs that are shipped keep the measure to themselves.
#include "platform/dos/stack_use.h"

void report_stack_use(std::size_t, std::size_t) {}
