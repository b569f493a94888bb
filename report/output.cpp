#include "report/output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

[[noreturn]] void output_failed()
{
    if (output_reader_gone(errno))
        std::_Exit(0);
    std::fprintf(stderr, "morvelis: the report could not be written: %s\n", std::strerror(errno));
    std::_Exit(2);
}

// A report of a million files is tens of megabytes: written to a file or a
// pipe, it goes out in blocks of this size rather than the host's few
// kilobytes.
char block[1 << 16];

}  // namespace

void start_output()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    if (!output_is_terminal())
        std::setvbuf(stdout, block, _IOFBF, sizeof block);
}

void write_output(const char *text, std::size_t length)
{
    errno = 0;
    if (std::fwrite(text, 1, length, stdout) != length)
        output_failed();
}

void write_text(const char *text) { write_output(text, std::strlen(text)); }

void finish_output()
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        output_failed();
}
