// The drive, current directory and date services of MS-DOS itself.
#include "platform/dos/int21.h"
#include "platform/platform.h"

// Get Current Default Drive (19h): AL, 0 for A.
int current_drive()
{
    dos_registers registers{0x1900, 0, 0, 0, 0, 0};
    call_dos(&registers);
    return registers.ax & 0xFF;
}

// Get Current Directory (47h): at most 64 bytes with the terminator, no
// drive and no leading backslash. It fails only for a letter that names no
// drive, and the program then uses the root.
directory_status current_directory(int drive, char *out, std::size_t size, std::size_t *length)
{
    if (size > 0)
        out[0] = '\0';
    *length = 0;
    char directory[64];
    directory[0] = '\0';
    if (drive < 1 || drive > 26)
        return directory_status::no_drive;
    dos_registers registers{0x4700, 0, 0, static_cast<std::uint16_t>(drive), offset_of(directory), 0};
    if (!call_dos(&registers))
        return directory_status::no_drive;
    directory[sizeof directory - 1] = '\0';
    std::size_t full = 0;
    while (directory[full] != '\0')
        ++full;
    std::size_t copied = size == 0 ? 0 : (full < size ? full : size - 1);
    for (std::size_t i = 0; i < copied; ++i)
        out[i] = directory[i];
    if (size > 0)
        out[copied] = '\0';
    *length = full;
    return directory_status::ok;
}

// Every DOS name is 8.3 already: no longer one can name a directory.
bool directory_exists(const char *) { return false; }

// Get System Date (2Ah): CX the year, DH the month, DL the day.
void system_date(int *year, int *month, int *day)
{
    dos_registers registers{0x2A00, 0, 0, 0, 0, 0};
    call_dos(&registers);
    *year = registers.cx;
    *month = registers.dx >> 8;
    *day = registers.dx & 0xFF;
}

// The program's stack is the one the build gave it.
bool run_on_own_stack(int, const char *const *, int *) { return false; }
