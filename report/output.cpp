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
// pipe, it is gathered here and goes out in blocks of this size, rather than
// in the host's few kilobytes, each through a call of its own.
char block[1 << 16];
std::size_t block_used;
bool gather = false;

void write_now(const char *text, std::size_t length)
{
    errno = 0;
    if (std::fwrite(text, 1, length, stdout) != length)
        output_failed();
}

void push_block()
{
    if (block_used == 0)
        return;
    std::size_t used = block_used;
    block_used = 0;
    write_now(block, used);
}

}  // namespace

void start_output()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    gather = !output_is_terminal();
}

void write_output(const char *text, std::size_t length)
{
    if (!gather) {
        write_now(text, length);
        return;
    }
    if (length > sizeof block - block_used) {
        push_block();
        if (length > sizeof block) {
            write_now(text, length);
            return;
        }
    }
    std::memcpy(block + block_used, text, length);
    block_used += length;
}

char *output_room(std::size_t length)
{
    if (length > sizeof block - block_used)
        push_block();
    return block + block_used;
}

void output_added(std::size_t length)
{
    block_used += length;
    if (!gather)
        push_block();
}

void write_text(const char *text) { write_output(text, std::strlen(text)); }

void finish_output()
{
    push_block();
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        output_failed();
}
