// A Win32 file time packed into a DOS date and time.
#include <cstdint>
#include <ios>

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/find_all.h"
#include "platform/windows/file_time.h"

namespace {

// Splits the 64-bit count into the two 32-bit halves in which a FILETIME keeps it.
FILETIME raw_file_time(std::uint64_t ticks)
{
    FILETIME file;
    file.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    file.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return file;
}

// A DOS date reaches from 1980 to 2107, so moments outside are moved to the nearest end. The last
// time is 23:59:58 because DOS seconds go in steps of two.
TEST(file_time, packs_moments_the_host_calendar_cannot_hold)
{
    struct {
        std::uint64_t ticks;  // 100 ns since 1601-01-01 00:00 UTC
        std::uint16_t date, time;
    } cases[] = {
        {0, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {0x7FFFFFFFFFFFFFFFull, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        {0xFFFFFFFFFFFFFFFFull, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
    };
    for (const auto &c : cases) {
        // No packed date is 0, as month and day start at 1, so a call that wrote nothing would
        // fail.
        std::uint16_t date = 0;
        std::uint16_t time = 0;
        pack_file_time(raw_file_time(c.ticks), &date, &time);
        EXPECT_EQ(date, c.date) << std::hex << c.ticks;
        EXPECT_EQ(time, c.time) << std::hex << c.ticks;
    }
}

}  // namespace
