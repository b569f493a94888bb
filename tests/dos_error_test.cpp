// What the DOS program makes of a DOS error: whether a search left
// entries out, and the error's name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/platform.h"

namespace {

// Only a search that ends for want of entries (no file matches, no more
// files) leaves nothing out; a path that names no directory or drive, or
// one not to be read, is a directory left out; any other DOS error means
// entries that are there were not given.
TEST(dos_error, only_the_ends_for_want_of_entries_leave_nothing_out)
{
    struct end_case {
        int error;
        int recorded;
    };
    const end_case cases[] = {{2, 0}, {18, 0}, {3, search_no_directory}, {15, search_no_directory},
                              {5, search_denied}, {1, 1}, {4, 4}, {6, 6}, {8, 8}, {21, 21},
                              {23, 23}, {31, 31}, {83, 83}, {255, 255}};
    for (const end_case &c : cases)
        EXPECT_EQ(search_end_error(c.error), c.recorded) << c.error;
}

TEST(dos_error, errors_are_named_with_their_number_and_cut_to_the_buffer)
{
    char text[64];
    dos_error_text(21, text, sizeof text);
    EXPECT_STREQ(text, "DOS error 21 (drive not ready)");
    dos_error_text(4, text, sizeof text);
    EXPECT_STREQ(text, "DOS error 4 (too many open files)");
    dos_error_text(200, text, sizeof text);
    EXPECT_STREQ(text, "DOS error 200 (unknown error)");
    dos_error_text(21, text, 10);
    EXPECT_STREQ(text, "DOS error");
    dos_error_text(21, text, 1);
    EXPECT_STREQ(text, "");
}

}  // namespace
