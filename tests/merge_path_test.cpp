/*
 * Checks merge_path, which joins a drive, a directory, a name and an extension into one path, by
 * comparing whole results. The cases cover null and empty parts, the backslash added to a
 * directory that ends in no separator, and buffers that just hold the path, are one byte short or
 * have no bytes at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "paths/paths.h"

namespace {

TEST(merge_path, joins_the_parts_and_closes_the_directory)
{
    struct merge_case {
        const char *drive;
        const char *directory;
        const char *name;
        const char *extension;
        const char *merged;
    } cases[] = {
        {"C:", "..", "", "", "C:..\\"},
        {"C:", "\\WORK", "MEMO", ".TXT", "C:\\WORK\\MEMO.TXT"},
        {"c:", "\\WORK/", "", "", "c:\\WORK/"},
        {"", "SUB\\", "X", "", "SUB\\X"},
        {nullptr, nullptr, "*", ".*", "*.*"},
        {"Cx", nullptr, nullptr, nullptr, "C:"},
    };
    for (const merge_case &c : cases) {
        char out[path_size];
        EXPECT_TRUE(merge_path(out, sizeof out, c.drive, c.directory, c.name, c.extension));
        EXPECT_STREQ(out, c.merged);
    }
}

TEST(merge_path, refuses_a_result_that_does_not_fit)
{
    std::string directory(65, 'D');  // needs a closing backslash: 2 + 66 + 8 + 4 is 80
    char out[path_size];
    EXPECT_FALSE(merge_path(out, sizeof out, "C:", directory.c_str(), "NAMENAME", ".EXT"));
    EXPECT_STREQ(out, "");
    // One letter less makes 79 characters, which fill the buffer with their terminator, so the two
    // calls fix the limit from both sides.
    EXPECT_TRUE(merge_path(out, sizeof out, "C:", directory.c_str(), "NAMENAME", ".EX"));
    EXPECT_EQ(std::string(out).size(), 79u);
}

TEST(merge_path, writes_nothing_into_a_buffer_of_no_bytes)
{
    char out[2] = {'x', 'y'};
    EXPECT_FALSE(merge_path(out, 0, "C:", "\\WORK\\", "MEMO", ".TXT"));
    EXPECT_FALSE(merge_path(out, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::string(out, 2), "xy");
    // One byte holds just the terminator: a drive fails and leaves an empty string, while four
    // absent parts make an empty path, which fits.
    EXPECT_FALSE(merge_path(out, 1, "C:", nullptr, nullptr, nullptr));
    EXPECT_EQ(out[0], '\0');
    EXPECT_TRUE(merge_path(out, 1, nullptr, "", nullptr, ""));
    EXPECT_EQ(out[0], '\0');
}

}  // namespace
