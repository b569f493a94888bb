// The DOS program's own string and memory functions, held against the
// host's C library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dos/c_text.h"

namespace {

TEST(c_text, string_functions_agree_with_the_host)
{
    // The last three differ only in the final letter or in length, and the bytes 0x80 and 0xFF
    // must sort above ASCII, since comparison is by unsigned char.
    const char *texts[] = {"", "A", "AB", "C:\\WORK\\*.*", "\x80\xFF high", "same", "samf", "sam"};
    for (const char *a : texts) {
        EXPECT_EQ(dos_strlen(a), std::strlen(a));
        // The longest text has 11 characters, so the limits fall short of, meet and pass the end
        // of each.
        for (std::size_t most = 0; most < 14; ++most)
            EXPECT_EQ(dos_strnlen(a, most), strnlen(a, most));
        // Searching for 0 must find the terminator itself, not return null.
        for (int c : {0, int{'A'}, int{'\\'}, int{'*'}, 0x80, 0xFF, int{'z'}})
            EXPECT_EQ(dos_strchr(a, c), std::strchr(a, c)) << a << " " << c;
        for (const char *b : texts) {
            // The standard fixes only the sign of the result, so the signs are compared and not
            // the values.
            int expected = std::strcmp(a, b);
            int actual = dos_strcmp(a, b);
            EXPECT_EQ(actual < 0, expected < 0) << a << " " << b;
            EXPECT_EQ(actual > 0, expected > 0) << a << " " << b;
            // One byte more than the shorter text takes in its null: "sam" and "same" differ at
            // the fourth byte, and neither array is read past its end.
            std::size_t both = std::min(std::strlen(a), std::strlen(b)) + 1;
            expected = std::memcmp(a, b, both);
            actual = dos_memcmp(a, b, both);
            EXPECT_EQ(actual < 0, expected < 0) << a << " " << b;
            EXPECT_EQ(actual > 0, expected > 0) << a << " " << b;

            char joined[64];
            char host_joined[64];
            EXPECT_EQ(dos_strcpy(joined, a), joined);
            std::strcpy(host_joined, a);
            EXPECT_EQ(dos_strcat(joined, b), joined);
            std::strcat(host_joined, b);
            EXPECT_STREQ(joined, host_joined);
        }
    }
    EXPECT_EQ(dos_memcmp("a", "b", 0), 0);
}

TEST(c_text, memory_functions_agree_with_the_host_overlapping_or_not)
{
    for (std::size_t from = 0; from < 12; ++from)
        for (std::size_t to = 0; to < 12; ++to)
            for (std::size_t count = 0; from + count <= 20 && to + count <= 20; ++count) {
                // Comparing all 20 letters also shows writes outside the target. Moving 5 bytes
                // from 0 to 2 must give "ababcdehij..."; a plain forward copy would read bytes it
                // had already overwritten and give "abababahij...".
                char expected[21] = "abcdefghijklmnopqrst";
                char actual[21] = "abcdefghijklmnopqrst";
                std::memmove(expected + to, expected + from, count);
                EXPECT_EQ(dos_memmove(actual + to, actual + from, count), actual + to);
                ASSERT_EQ(std::string(actual, 20), std::string(expected, 20))
                    << from << " " << to << " " << count;
            }
    char source[40];
    for (int i = 0; i < 40; ++i)
        source[i] = static_cast<char>(i * 7);
    for (std::size_t count = 0; count <= 40; ++count) {
        // The 41st byte lies beyond the largest count and must stay zero.
        char expected[41] = {};
        char actual[41] = {};
        std::memcpy(expected, source, count);
        EXPECT_EQ(dos_memcpy(actual, source, count), actual);
        ASSERT_EQ(std::string(actual, 41), std::string(expected, 41));
        // Only the low eight bits are stored, so 0xFF, 0x1FF and -1 all fill with the same byte.
        for (int value : {0, int{' '}, 0xFF, 0x1FF, -1}) {
            std::memset(expected, value, count);
            EXPECT_EQ(dos_memset(actual, value, count), actual);
            ASSERT_EQ(std::string(actual, 41), std::string(expected, 41));
        }
    }
}

}  // namespace
