// The measuring build of the tests: the stack's use on standard error, as
// its last line.
#include <cstdio>
#include <cstring>

#include "platform/dos/stack_use.h"
#include "platform/platform.h"

void report_stack_use(std::size_t used, std::size_t room)
{
    char line[64];
    std::snprintf(line, sizeof line, "stack: %u of %u bytes\n", static_cast<unsigned>(used),
                  static_cast<unsigned>(room));
    write_standard_error(line, std::strlen(line));
}
