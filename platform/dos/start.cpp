// The .COM program's start: DOS loads it at offset 100h of one segment that
// its PSP begins, with CS = DS = ES = SS. The entry checks that the segment
// is the program's whole, moves the stack to the end of the image's own
// area, clears the uninitialised data (DOS loads only the file), builds the
// argument vector from the PSP and calls main; main's result is the exit
// status.
#include <cstddef>
#include <cstdint>

#include "platform/dos/int21.h"
#include "platform/dos/stack_use.h"
#include "platform/platform.h"

// From the linker script (com.ld).
extern "C" char __bss_start[];
extern "C" char __bss_end[];
extern "C" char __stack_bottom[];
extern "C" char __stack_top[];

asm(R"(
    .section .text.start, "ax"
    .globl _start
_start:
    cld
    # PSP:02h is the first paragraph past the program's memory: the image,
    # its data and its stack need __paragraphs_needed of them.
    movw 2, %ax
    movw %ds, %bx
    subw %bx, %ax
    cmpw $__paragraphs_needed, %ax
    jae 1f
    movw $no_memory_message, %dx
    movb $0x09, %ah
    int $0x21
    movw $0x4c02, %ax
    int $0x21
1:
    movl $__stack_top, %esp
    xorl %ebp, %ebp
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll dos_start
    pushl dos_argv
    pushl dos_argc
    calll main
    pushl %eax
    calll dos_finish

no_memory_message:
    .ascii "morvelis: not enough memory\r\n$"
    .text
)");

namespace {

// Bytes the stack is painted with, so that the end can tell how deep it went.
constexpr std::uint8_t stack_paint = 0xA5;
// Left unpainted below the entry's own frame.
constexpr std::size_t paint_margin = 64;
// The bottom bytes that the stack must never reach: below them lies the
// program's data.
constexpr std::size_t stack_guard = 16;

constexpr std::uint16_t tail_length_at = 0x80;
constexpr std::uint16_t tail_at = 0x81;
constexpr std::uint16_t environment_at = 0x2C;

char tail[128];
char program_name[80];
// A tail of 127 bytes holds at most 64 words.
char *argument_vector[1 + 64 + 1];

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The program's path follows the environment's strings, their closing empty
// one and a word that counts the strings after it.
void read_program_name(std::uint16_t psp)
{
    std::uint16_t environment = static_cast<std::uint16_t>(peek_far(psp, environment_at) |
                                                           peek_far(psp, environment_at + 1) << 8);
    program_name[0] = '\0';
    if (environment == 0)
        return;
    std::uint16_t at = 0;
    // At most 32 KiB of environment.
    while (at < 0x7FFF && (peek_far(environment, at) != 0 || peek_far(environment, at + 1) != 0))
        ++at;
    if (at >= 0x7FFF)
        return;
    at = static_cast<std::uint16_t>(at + 2);
    if (peek_far(environment, at) == 0 && peek_far(environment, at + 1) == 0)
        return;
    at = static_cast<std::uint16_t>(at + 2);
    std::size_t i = 0;
    for (; i < sizeof program_name - 1; ++i) {
        char c = static_cast<char>(peek_far(environment, static_cast<std::uint16_t>(at + i)));
        if (c == '\0')
            break;
        program_name[i] = c;
    }
    program_name[i] = '\0';
}

std::size_t stack_room() { return static_cast<std::size_t>(__stack_top - __stack_bottom); }

}  // namespace

extern "C" {

int dos_argc;
char **dos_argv;

// The command tail (PSP:80h its length, 81h on the text, ending in CR) is
// copied before anything else, as the default transfer area of the
// searches lies over it. DOS passes no quoting: words are split at blanks.
void dos_start()
{
    char *here;
    asm volatile("movl %%esp, %0" : "=r"(here));
    for (char *p = __stack_bottom; p < here - paint_margin; ++p)
        *p = static_cast<char>(stack_paint);

    std::uint16_t psp = program_segment();
    std::size_t length = peek_far(psp, tail_length_at);
    if (length > sizeof tail - 1)
        length = sizeof tail - 1;
    for (std::size_t i = 0; i < length; ++i)
        tail[i] = static_cast<char>(peek_far(psp, static_cast<std::uint16_t>(tail_at + i)));
    tail[length] = '\0';
    read_program_name(psp);

    int count = 0;
    argument_vector[count++] = program_name;
    for (std::size_t i = 0; i < length;) {
        while (i < length && (is_blank(tail[i]) || tail[i] == '\r'))
            tail[i++] = '\0';
        if (i == length)
            break;
        argument_vector[count++] = tail + i;
        while (i < length && !is_blank(tail[i]) && tail[i] != '\r')
            ++i;
    }
    argument_vector[count] = nullptr;
    dos_argc = count;
    dos_argv = argument_vector;
}

// The paint still at the bottom tells how deep the stack went; a stack that
// reached its guard may have written over the program's data, and the
// report cannot be trusted then.
[[noreturn]] void dos_finish(int status)
{
    const char *deepest = __stack_bottom;
    while (deepest < __stack_top && static_cast<std::uint8_t>(*deepest) == stack_paint)
        ++deepest;
    std::size_t used = static_cast<std::size_t>(__stack_top - deepest);
    report_stack_use(used, stack_room());
    if (used > stack_room() - stack_guard) {
        const char message[] = "morvelis: the stack ran out; the report cannot be trusted\n";
        write_standard_error(message, sizeof message - 1);
        end_program(3);
    }
    end_program(status);
}

}  // extern "C"
