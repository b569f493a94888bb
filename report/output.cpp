#include "report/output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void output_failed()
{
    if (errno == EPIPE)
        std::_Exit(0);
    std::fprintf(stderr, "morvelis: the report could not be written: %s\n", std::strerror(errno));
    std::_Exit(2);
}

}  // namespace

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
