#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "report/report.h"
#include "tests/capture.h"
#include "tests/report_text.h"

namespace {

TEST(report_line, later_text_covers_earlier_text_and_its_terminator)
{
    reset_report();
    fill_dots(10);
    ASSERT_TRUE(compose_at(4, "%s", "ABCDEFGHIJKL"));
    ASSERT_TRUE(compose_at(8, "%d", 7));
    // The first write ends at column 15 and its terminator shows as a blank.
    EXPECT_EQ(flushed_line(), "    ABCD7 GHIJKL " + std::string(61, '.') + "\n");
}

TEST(report_line, a_header_newline_leaves_a_line_of_the_remaining_blanks)
{
    reset_report();
    ASSERT_TRUE(compose_at(0, "%s\n", "twelve chars"));
    EXPECT_EQ(flushed_line(), "twelve chars\n" + std::string(78 - 13, ' ') + "\n");
}

TEST(report_line, text_past_column_77_grows_that_line_only)
{
    reset_report();
    ASSERT_TRUE(compose_at(70, "%8lld", 32212254720LL));
    EXPECT_EQ(flushed_line(), std::string(70, ' ') + "32212254720\n");
    ASSERT_TRUE(compose_at(0, "%s", "next"));
    EXPECT_EQ(flushed_line(), padded("next"));
}

TEST(report_line, text_past_the_buffer_is_refused_whole)
{
    reset_report();
    ASSERT_TRUE(compose_at(0, "%s", "kept"));
    std::string huge(report_line_size, 'x');
    EXPECT_FALSE(compose_at(10, "%s", huge.c_str()));
    EXPECT_FALSE(compose_at(static_cast<int>(report_line_size), "%s", ""));
    EXPECT_FALSE(compose_at(-1, "%s", ""));
    EXPECT_EQ(flushed_line(), padded("kept"));
}

TEST(report_line, dots_end_at_column_77_and_start_anywhere)
{
    reset_report();
    fill_dots(90);
    fill_dots(75);
    EXPECT_EQ(flushed_line(), std::string(75, ' ') + "...\n");
}

// The file line's writers must give exactly what the formats they stand in
// for give, at the ends of their ranges too.
TEST(report_line, number_writers_match_their_formats)
{
    const long long numbers[] = {0, 7, 42, 99, 100, 12345678, 123456789, -1, -42,
                                 LLONG_MAX, LLONG_MIN};
    for (long long value : numbers) {
        for (int width : {0, 2, 8}) {
            for (char pad : {'0', ' '}) {
                reset_report();
                const char *format = pad == '0' ? "%0*lld" : "%*lld";
                ASSERT_TRUE(compose_at(3, format, width, value));
                std::string expected = flushed_line();
                int end = put_number(3, value, width, pad);
                EXPECT_EQ(flushed_line(), expected) << value << " width " << width << " pad '" << pad << "'";
                EXPECT_EQ(end, 3 + std::snprintf(nullptr, 0, format, width, value));
            }
        }
    }
    for (unsigned value : {0u, 5u, 99u, 107u, 65535u, UINT_MAX}) {
        reset_report();
        ASSERT_TRUE(compose_at(53, "%02u/%02u/%02u", value, 1u, value));
        std::string expected = flushed_line();
        put_number_triple(53, value, 1u, value, '/');
        EXPECT_EQ(flushed_line(), expected) << value;
    }
}

TEST(report_line, put_text_masks_controls_chains_and_refuses_what_does_not_fit)
{
    reset_report();
    int end = put_text(put_text(4, "C:\\A\tB"), "\\NAME\n");
    EXPECT_EQ(end, 4 + 6 + 6);
    EXPECT_EQ(flushed_line(), padded("    C:\\A?B\\NAME?"));

    std::string huge(report_line_size - 10, 'x');
    ASSERT_EQ(put_text(0, "kept"), 4);
    EXPECT_EQ(put_text(10, huge.c_str()), -1);
    EXPECT_EQ(put_text(-1, ""), -1);
    EXPECT_EQ(put_number(static_cast<int>(report_line_size) - 3, 1234, 0, ' '), -1);
    EXPECT_EQ(flushed_line(), padded("kept"));
}

}  // namespace
