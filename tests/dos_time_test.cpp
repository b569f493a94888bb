/*
 * Checks how a calendar moment is packed into the 16-bit DOS date and time words. One test
 * compares the raw bits with worked values; the other unpacks the words again and compares field
 * by field over a table of edge cases. Moments outside 1980 to 2107 must come back as the nearest
 * moment DOS can hold.
 */
#include "platform/dos_time.h"

#include <iterator>

#include <gtest/gtest.h>

namespace {

struct dos_moment {
    int year, month, day, hour, minute, second;
};

// Shifts bind tighter than the masks here. For 0x1101 the year is 1980 + 8, the month 0x88 & 0x0F
// = 8 and the day 1. Seconds are kept in twos, so a stored 15 reads back as 30.
dos_moment decode(std::uint16_t date, std::uint16_t time)
{
    return {1980 + (date >> 9), date >> 5 & 0x0F, date & 0x1F,
            time >> 11,         time >> 5 & 0x3F, (time & 0x1F) * 2};
}

struct pack_case {
    // Wider than the year in dos_moment, so that years far beyond any int can be passed in and
    // must clamp instead of wrapping.
    long long year;
    int month, day, hour, minute, second;
    dos_moment expected;
};

}  // namespace

TEST(pack_dos_time, lays_out_the_bits_as_dos_does)
{
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    pack_dos_time(1988, 8, 1, 13, 45, 30, &date, &time);
    EXPECT_EQ(date, 0x1101);  // 8 << 9 | 8 << 5 | 1
    EXPECT_EQ(time, 0x6DAF);  // 13 << 11 | 45 << 5 | 15
}

TEST(pack_dos_time, halves_seconds_and_clamps_to_the_dos_range)
{
    const pack_case cases[] = {
        {1988, 8, 1, 13, 45, 31, {1988, 8, 1, 13, 45, 30}},   // odd second rounds down
        {1988, 8, 1, 13, 45, 1, {1988, 8, 1, 13, 45, 0}},
        {2024, 2, 29, 23, 59, 59, {2024, 2, 29, 23, 59, 58}},
        {1980, 1, 1, 0, 0, 0, {1980, 1, 1, 0, 0, 0}},         // first moment DOS holds
        {1980, 1, 1, 0, 0, 1, {1980, 1, 1, 0, 0, 0}},
        {1979, 12, 31, 23, 59, 59, {1980, 1, 1, 0, 0, 0}},    // just before it
        {1970, 1, 1, 0, 0, 0, {1980, 1, 1, 0, 0, 0}},
        {-5000, 6, 15, 12, 0, 0, {1980, 1, 1, 0, 0, 0}},
        {2107, 12, 31, 23, 59, 58, {2107, 12, 31, 23, 59, 58}},  // last moment DOS holds
        {2107, 12, 31, 23, 59, 59, {2107, 12, 31, 23, 59, 58}},
        {2108, 1, 1, 0, 0, 0, {2107, 12, 31, 23, 59, 58}},
        {1000000000000LL, 1, 1, 0, 0, 0, {2107, 12, 31, 23, 59, 58}},
        {2107, 1, 1, 0, 0, 0, {2107, 1, 1, 0, 0, 0}},
        {1999, 12, 31, 23, 59, 58, {1999, 12, 31, 23, 59, 58}},
    };
    for (const pack_case &c : cases) {
        std::uint16_t date = 0;
        std::uint16_t time = 0;
        pack_dos_time(c.year, c.month, c.day, c.hour, c.minute, c.second, &date, &time);
        dos_moment got = decode(date, time);
        // Names the input moment in every failure below, because the expectations show only single
        // fields.
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " "
                                        << c.hour << ":" << c.minute << ":" << c.second);
        EXPECT_EQ(got.year, c.expected.year);
        EXPECT_EQ(got.month, c.expected.month);
        EXPECT_EQ(got.day, c.expected.day);
        EXPECT_EQ(got.hour, c.expected.hour);
        EXPECT_EQ(got.minute, c.expected.minute);
        EXPECT_EQ(got.second, c.expected.second);
    }
}
