#include "platform/stdio_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

// errno of the last write or flush that failed: the stream's own calls may
// change errno before the reason is asked for.
int failure_number;

write_status status_after_failure()
{
    failure_number = output_reader_gone(errno) ? EPIPE : errno;
    return write_status::failed;
}

}  // namespace

write_status write_standard_output(const char *text, std::size_t length)
{
    errno = 0;
    if (std::fwrite(text, 1, length, stdout) != length)
        return status_after_failure();
    return write_status::written;
}

write_status flush_standard_output()
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return status_after_failure();
    return write_status::written;
}

void write_failure_text(char *out, std::size_t size)
{
    std::snprintf(out, size, "%s", std::strerror(failure_number));
}

void write_standard_error(const char *text, std::size_t length)
{
    std::fwrite(text, 1, length, stderr);
}

void end_program(int status) { std::_Exit(status); }
