#include <gtest/gtest.h>

#include <string>

#include "report/report.h"
#include "tests/capture.h"

namespace {

std::string flushed()
{
    testing::internal::CaptureStdout();
    flush_report_line();
    return testing::internal::GetCapturedStdout();
}

TEST(report_line, later_text_covers_earlier_text_and_its_terminator)
{
    reset_report();
    fill_dots(10);
    ASSERT_TRUE(compose_at(4, "%s", "ABCDEFGHIJKL"));
    ASSERT_TRUE(compose_at(8, "%d", 7));
    // The first write ends at column 15 and its terminator shows as a blank.
    EXPECT_EQ(flushed(), "    ABCD7 GHIJKL " + std::string(61, '.') + "\n");
}

TEST(report_line, a_header_newline_leaves_a_line_of_the_remaining_blanks)
{
    reset_report();
    ASSERT_TRUE(compose_at(0, "%s\n", "twelve chars"));
    EXPECT_EQ(flushed(), "twelve chars\n" + std::string(78 - 13, ' ') + "\n");
}

TEST(report_line, text_past_column_77_grows_that_line_only)
{
    reset_report();
    ASSERT_TRUE(compose_at(70, "%8lld", 32212254720LL));
    EXPECT_EQ(flushed(), std::string(70, ' ') + "32212254720\n");
    ASSERT_TRUE(compose_at(0, "%s", "next"));
    EXPECT_EQ(flushed(), padded("next"));
}

TEST(report_line, text_past_the_buffer_is_refused_whole)
{
    reset_report();
    ASSERT_TRUE(compose_at(0, "%s", "kept"));
    std::string huge(report_line_size, 'x');
    EXPECT_FALSE(compose_at(10, "%s", huge.c_str()));
    EXPECT_FALSE(compose_at(static_cast<int>(report_line_size), "%s", ""));
    EXPECT_FALSE(compose_at(-1, "%s", ""));
    EXPECT_EQ(flushed(), padded("kept"));
}

TEST(report_line, dots_end_at_column_77_and_start_anywhere)
{
    reset_report();
    fill_dots(90);
    fill_dots(75);
    EXPECT_EQ(flushed(), std::string(75, ' ') + "...\n");
}

}  // namespace
