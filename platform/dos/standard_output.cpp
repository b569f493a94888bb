// Standard output and standard error on MS-DOS: handles 1 and 2, written
// with 40h, each '\n' going out as CR LF as a DOS text stream has it.
#include <cstdio>

#include "platform/dos/dos_error.h"
#include "platform/dos/int21.h"
#include "platform/platform.h"

namespace {

constexpr std::uint16_t standard_output_handle = 1;
constexpr std::uint16_t standard_error_handle = 2;

// The reason of the last write that failed: a DOS error code, or 0 when DOS
// stored fewer bytes than asked (the disk is full).
int failure_error;

// Writes `length` bytes as they are; false, with failure_error set, when
// DOS stores fewer.
bool write_raw(std::uint16_t handle, const char *bytes, std::size_t length)
{
    dos_registers registers{0x4000, handle, static_cast<std::uint16_t>(length), offset_of(bytes), 0, 0};
    if (!call_dos(&registers)) {
        failure_error = registers.ax;
        return false;
    }
    if (registers.ax != length) {
        failure_error = 0;
        return false;
    }
    return true;
}

// The text with its line ends translated, a buffer at a time: the report's
// blocks go to DOS in a few large writes rather than one for each line.
bool write_translated(std::uint16_t handle, const char *text, std::size_t length)
{
    static char buffer[2048];
    std::size_t used = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (used + 2 > sizeof buffer) {
            if (!write_raw(handle, buffer, used))
                return false;
            used = 0;
        }
        if (text[i] == '\n')
            buffer[used++] = '\r';
        buffer[used++] = text[i];
    }
    return used == 0 || write_raw(handle, buffer, used);
}

}  // namespace

// IOCTL Get Device Information (4400h): bit 7 of DX marks a device, bit 1
// the console's output.
bool output_is_terminal()
{
    dos_registers registers{0x4400, standard_output_handle, 0, 0, 0, 0};
    if (!call_dos(&registers))
        return false;
    return (registers.dx & 0x80) != 0 && (registers.dx & 0x02) != 0;
}

// DOS has no pipes whose reader could go: every failure is one.
write_status write_standard_output(const char *text, std::size_t length)
{
    return write_translated(standard_output_handle, text, length) ? write_status::written
                                                                  : write_status::failed;
}

// Every write has reached DOS when it returns.
write_status flush_standard_output() { return write_status::written; }

void write_failure_text(char *out, std::size_t size)
{
    if (failure_error == 0)
        std::snprintf(out, size, "disk full");
    else
        dos_error_text(failure_error, out, size);
}

void write_standard_error(const char *text, std::size_t length)
{
    write_translated(standard_error_handle, text, length);
}

// Terminate with Return Code (4Ch).
void end_program(int status)
{
    dos_registers registers{static_cast<std::uint16_t>(0x4C00 | (status & 0xFF)), 0, 0, 0, 0, 0};
    call_dos(&registers);
    for (;;) {
    }
}
