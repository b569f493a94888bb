// ERRTO.COM [/M:KB] FILE PROGRAM [ARGUMENTS]: runs PROGRAM (a full path
// with its extension) with standard error going to FILE, and ends with
// PROGRAM's exit status. The DOSBox shell cannot redirect handle 2, and the
// tests need what the programs say there. With /M:KB, PROGRAM is loaded
// into a free block of KB KiB: less memory than a DOS machine would give,
// as if resident programs held the rest.
#include <cstdint>
#include <cstring>

#include "platform/dos/int21.h"
#include "platform/platform.h"

extern "C" char __paragraphs_needed[];

namespace {

void fail(const char *message)
{
    write_standard_error(message, std::strlen(message));
    end_program(255);
}

// 4B00h, Load and Execute Program. DOS may return with every register but
// CS and IP changed: SS, SP, DS and ES are put back from CS and a saved SP.
bool execute(const char *program, const std::uint16_t *parameters, std::uint16_t *error)
{
    static std::uint32_t saved_stack;
    std::uint16_t ax = 0x4B00;
    std::uint16_t bx = offset_of(parameters);
    bool carry;
    asm volatile(
        "pushl %%ebp\n\t"
        "movl %%esp, %%cs:%[saved]\n\t"
        "int $0x21\n\t"
        "movw %%cs, %%bx\n\t"
        "movw %%bx, %%ds\n\t"
        "movw %%bx, %%es\n\t"
        "movw %%bx, %%ss\n\t"
        "movl %%cs:%[saved], %%esp\n\t"
        "popl %%ebp\n\t"
        "setc %[carry]"
        : "+a"(ax), "+b"(bx), [carry] "=qm"(carry), [saved] "+m"(saved_stack)
        : "d"(offset_of(program))
        : "ecx", "esi", "edi", "memory", "cc");
    *error = ax;
    return !carry;
}

}  // namespace

// Holds all free memory but the last `kilobytes` KiB of the largest free
// block, so that EXEC loads the program into what is left. The block taken
// is never given back: DOS frees it when this program ends.
void leave_free(unsigned kilobytes)
{
    // 48h asking for all of memory fails and tells the largest block.
    dos_registers largest{0x4800, 0xFFFF, 0, 0, 0, 0};
    call_dos(&largest);
    // One paragraph more for the header DOS puts before the block left.
    std::uint32_t left = kilobytes * 64u + 1;
    if (largest.bx <= left)
        fail("ERRTO: less memory free than /M asks to leave\n");
    dos_registers take{0x4800, static_cast<std::uint16_t>(largest.bx - left), 0, 0, 0, 0};
    if (!call_dos(&take))
        fail("ERRTO: cannot take the memory\n");
}

int main(int argc, char **argv)
{
    unsigned kilobytes = 0;
    if (argc > 1 && argv[1][0] == '/' && argv[1][1] == 'M' && argv[1][2] == ':') {
        for (const char *digit = argv[1] + 3; *digit >= '0' && *digit <= '9' && kilobytes <= 640; ++digit)
            kilobytes = kilobytes * 10 + static_cast<unsigned>(*digit - '0');
        if (kilobytes == 0 || kilobytes > 640)
            fail("ERRTO: /M takes the KiB to leave, 1 to 640\n");
        ++argv;
        --argc;
    }
    if (argc < 3)
        fail("usage: ERRTO [/M:KB] FILE PROGRAM [ARGUMENTS]\n");

    // Create (3Ch) the file, make handle 2 a copy of it (46h), close the
    // original (3Eh).
    dos_registers create{0x3C00, 0, 0, offset_of(argv[1]), 0, 0};
    if (!call_dos(&create))
        fail("ERRTO: cannot create the file\n");
    dos_registers duplicate{0x4600, create.ax, 2, 0, 0, 0};
    if (!call_dos(&duplicate))
        fail("ERRTO: cannot redirect handle 2\n");
    dos_registers close{0x3E00, create.ax, 0, 0, 0, 0};
    call_dos(&close);

    // The command tail: a length, the text, CR.
    static char tail[128];
    std::size_t used = 1;
    for (int i = 3; i < argc; ++i) {
        std::size_t length = std::strlen(argv[i]);
        if (used + 1 + length + 1 > sizeof tail)
            fail("ERRTO: the arguments are too long\n");
        tail[used++] = ' ';
        std::memcpy(tail + used, argv[i], length);
        used += length;
    }
    tail[0] = static_cast<char>(used - 1);
    tail[used] = '\r';

    // Give back the memory beyond the program's own (4Ah), so that there is
    // room to load the other.
    std::uint16_t segment = program_segment();
    dos_registers shrink{0x4A00, static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(__paragraphs_needed)), 0, 0, 0, 0};
    if (!call_dos(&shrink))
        fail("ERRTO: cannot free memory\n");
    if (kilobytes != 0)
        leave_free(kilobytes);

    // The environment of this program, its tail, and its two FCBs.
    static std::uint16_t parameters[7];
    parameters[0] = 0;
    parameters[1] = offset_of(tail);
    parameters[2] = segment;
    parameters[3] = 0x5C;
    parameters[4] = segment;
    parameters[5] = 0x6C;
    parameters[6] = segment;
    std::uint16_t error = 0;
    if (!execute(argv[2], parameters, &error))
        fail("ERRTO: cannot run the program\n");

    dos_registers status{0x4D00, 0, 0, 0, 0, 0};
    call_dos(&status);
    return status.ax & 0xFF;
}
