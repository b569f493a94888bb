#include "report/output.h"

#include <cstring>

#include "platform/platform.h"

namespace {

// A lost report must never pass for a complete one: every failure, a
// closed pipe too, is said on standard error with status 2. Where SIGPIPE
// is in effect on POSIX, a closed pipe has ended the program before this.
void check(write_status status)
{
    if (status == write_status::written)
        return;
    char reason[128];
    write_failure_text(reason, sizeof reason);
    write_error_text("morvelis: the report could not be written: ");
    write_error_text(reason);
    write_error_text("\n");
    end_program(2);
}

// A report of a million files is tens of megabytes: written to a file or a
// pipe, it is gathered here and goes out in blocks of the host's size,
// rather than in the C library's few kilobytes, each through a call of its
// own.
char block[output_block_size];
std::size_t block_used;
bool gather = false;

void write_now(const char *text, std::size_t length) { check(write_standard_output(text, length)); }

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

void write_error_text(const char *text) { write_standard_error(text, std::strlen(text)); }

void finish_output()
{
    push_block();
    check(flush_standard_output());
}
