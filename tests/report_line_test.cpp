#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// The file line's size field, written in place for 0 to 99999999, and the
// general writer on either side of that range.
TEST(report_line, size_field_matches_its_format_at_every_digit_count)
{
    const long long sizes[] = {0,        1,        9,         10,        99,       100,
                               999,      1000,     9999,      10000,     99999,    100000,
                               999999,   1000000,  9999999,   10000000,  12345678, 99999999,
                               100000000, 4294967295LL, 4294967296LL, -1, -99999999, LLONG_MAX};
    for (long long value : sizes) {
        reset_report();
        ASSERT_TRUE(compose_at(70, "%8lld", value));
        std::string expected = flushed_line();
        EXPECT_EQ(put_number(70, value, 8, ' '), 70 + std::snprintf(nullptr, 0, "%8lld", value));
        EXPECT_EQ(flushed_line(), expected) << value;
    }
}

// Each position of a triple across the two-digit and three-digit bounds,
// the others held at ordinary values; the column is the date's or the
// time's, or one where only a short triple fits.
TEST(report_line, triples_match_their_format_in_every_position)
{
    const unsigned values[] = {0, 9, 10, 99, 100, 207, 999, 1000, 65535};
    for (int column : {53, 62, 500, 501}) {
        for (int position = 0; position < 3; ++position) {
            for (unsigned value : values) {
                unsigned numbers[3] = {8, 29, 88};
                numbers[position] = value;
                reset_report();
                bool wrote = compose_at(column, "%02u:%02u:%02u", numbers[0], numbers[1], numbers[2]);
                std::string expected(report_line, report_line_size);
                reset_report();
                int end = put_number_triple(column, numbers[0], numbers[1], numbers[2], ':');
                EXPECT_EQ(std::string(report_line, report_line_size), expected)
                    << column << " " << position << " " << value;
                int length = std::snprintf(nullptr, 0, "%02u:%02u:%02u", numbers[0], numbers[1], numbers[2]);
                EXPECT_EQ(end, wrote ? column + length : -1) << column << " " << position << " " << value;
            }
        }
    }
}

// The control characters are found a word at a time: every byte value at
// every position of texts around a word's length, and every pair of byte
// values across a word's boundary (where a borrow could carry), must come
// out as a plain byte-by-byte masking writes them, from put_text and from
// compose_at alike.
std::string masked_image(int column, const std::string &text)
{
    std::string image(report_line_size, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        image[static_cast<std::size_t>(column) + i] = byte < 0x20 || byte == 0x7F ? '?' : text[i];
    }
    return image;
}

void expect_masked(int column, const std::string &text)
{
    std::string expected = masked_image(column, text);
    reset_report();
    put_text(column, text.c_str());
    ASSERT_EQ(std::string(report_line, report_line_size), expected) << "put_text " << text.size();
    reset_report();
    compose_at(column, "%s", text.c_str());
    ASSERT_EQ(std::string(report_line, report_line_size), expected) << "compose_at " << text.size();
}

TEST(report_line, every_control_is_masked_at_every_position)
{
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int byte = 1; byte < 256; ++byte) {
                std::string text(length, 'A');
                text[at] = static_cast<char>(byte);
                SCOPED_TRACE("at " + std::to_string(at) + " byte " + std::to_string(byte));
                expect_masked(3, text);
                if (HasFatalFailure())
                    return;
            }
        }
    }
    for (std::size_t at : {3u, 7u}) {
        for (int first = 1; first < 256; ++first) {
            for (int second = 1; second < 256; ++second) {
                std::string text(16, 'A');
                text[at] = static_cast<char>(first);
                text[at + 1] = static_cast<char>(second);
                SCOPED_TRACE("at " + std::to_string(at) + " bytes " + std::to_string(first) + " " +
                             std::to_string(second));
                expect_masked(0, text);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// A directory's prepared line start stands for the dots and the path and
// separator that each of its file lines would otherwise write.
TEST(report_line, line_start_writes_what_dots_path_and_separator_write)
{
    struct start_case {
        std::string path;
        const char *separator;
        int dots_from;
    };
    const std::vector<start_case> cases = {
        {"C:\\WORK", "\\", 9},
        {"C:\\WORK\\", "", 5},
        {"C:\\A\\B\\C", "\\", 17},
        {"", "\\", 5},
        {"C:\\T\tB\x7F\x01\\", "", 13},
        {"C:\\" + std::string(46, 'P'), "\\", 9},
        {"C:\\" + std::string(76, 'P'), "\\", 41},
        {"C:\\" + std::string(76, 'P'), "", 5},
        {"C:\\X", "\\", -3},
        {"C:\\X", "\\", 77},
        {"C:\\X", "\\", 78},
        {"C:\\X", "\\", 200},
    };
    for (const start_case &c : cases) {
        for (const char *name : {"MEMO.TXT", "A", "\x1B[2J.TXT", ""}) {
            reset_report();
            flushed_line();
            fill_dots(c.dots_from);
            int expected_end = put_text(put_text(put_text(4, c.path.c_str()), c.separator), name);
            std::string expected(report_line, report_line_size);
            std::string expected_line = flushed_line();

            line_start start;
            ASSERT_TRUE(prepare_line_start(&start, c.path.c_str(), c.separator, c.dots_from));
            reset_report();
            flushed_line();
            EXPECT_EQ(put_text(put_line_start(start), name), expected_end) << c.path;
            EXPECT_EQ(std::string(report_line, report_line_size), expected) << c.path << " " << name;
            EXPECT_EQ(flushed_line(), expected_line) << c.path << " " << name;
        }
    }
}

// The line as a flush leaves it, without printing one.
void blank_line()
{
    reset_report();
    std::memset(report_line, ' ', report_columns);
}

TEST(report_line, a_file_line_in_one_pass_is_what_its_fields_written_one_by_one_make)
{
    struct path_case {
        std::string path;
        int dots_from;
    };
    const std::vector<path_case> paths = {
        {"C:\\WORK", 9},
        {"C:\\", 5},
        {"C:\\" + std::string(40, 'P'), 13},
        {"C:\\" + std::string(45, 'P'), 13},  // the name starts at column 53
        {"C:\\" + std::string(76, 'P'), 41},  // past the columns
    };
    const std::vector<file_fields> fieldss = {
        {{8, 29, 88}, {10, 0, 0}, 812},
        {{12, 31, 107}, {23, 59, 58}, 99999999},
        {{1, 1, 80}, {0, 0, 0}, 0},
        {{1, 1, 999}, {0, 0, 0}, 100000000},
        {{1, 1, 1000}, {0, 0, 0}, 7},
        {{100, 1, 80}, {0, 0, 0}, 7},
        {{1, 100, 80}, {0, 0, 0}, 7},
        {{1, 1, 80}, {100, 0, 0}, 7},
        {{1, 1, 80}, {0, 100, 0}, 7},
        {{1, 1, 80}, {0, 0, 100}, 7},
        {{1, 1, 80}, {0, 0, 0}, -1},
        {{4294967295u, 1, 80}, {0, 0, 0}, LLONG_MAX},
    };
    // What lies past the name's terminator in its buffer decides nothing.
    const char past_end[] = {'\0', '\x01', 'A', '\xFF'};
    // The room of a name here, and on MS-DOS, where an 8.3 name has 13.
    for (std::size_t room : {64, 13}) {
        for (const path_case &p : paths) {
            line_start start;
            ASSERT_TRUE(prepare_line_start(&start, p.path.c_str(), "\\", p.dots_from));
            for (std::size_t length = 0; length < room; ++length) {
                // No control character, or one at the start, middle or end;
                // a UTF-8 character across the date's column now and then.
                for (int control : {-1, 0, static_cast<int>(length / 2), static_cast<int>(length) - 1}) {
                    for (char fill : past_end) {
                        char name[64];
                        std::memset(name, fill, sizeof name);
                        for (std::size_t i = 0; i < length; ++i)
                            name[i] = static_cast<char>('A' + i % 26);
                        if (length >= 3 && length % 3 == 0)
                            std::memcpy(name + length - 3, "\xE2\x82\xAC", 3);
                        if (control >= 0 && static_cast<std::size_t>(control) < length)
                            name[control] = control % 2 == 0 ? '\t' : '\x7F';
                        name[length] = '\0';
                        for (const file_fields &f : fieldss) {
                            // Flushed for the plain names only: a flush costs
                            // a capture of standard output.
                            bool flush = control < 0 && fill == '\0';
                            blank_line();
                            int end = put_text(put_line_start(start), name);
                            blank_cut_character(date_column, end);
                            put_number_triple(date_column, f.date[0], f.date[1], f.date[2], '/');
                            put_number_triple(time_column, f.time[0], f.time[1], f.time[2], ':');
                            put_number(size_column, f.size, 8, ' ');
                            std::string expected(report_line, report_line_size);
                            std::string expected_line = flush ? flushed_line() : "";

                            blank_line();
                            compose_file_line(start, name, room, f);
                            ASSERT_EQ(std::string(report_line, report_line_size), expected)
                                << p.path << " " << length << " " << control << " " << int(fill) << " "
                                << f.date[2] << " " << f.size;
                            if (flush) {
                                ASSERT_EQ(flushed_line(), expected_line) << p.path << " " << length;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(report_line, line_start_refuses_a_path_past_its_buffer)
{
    line_start start;
    std::string longest(line_start_size - 5, 'P');
    EXPECT_TRUE(prepare_line_start(&start, longest.c_str(), "\\", 5));
    EXPECT_FALSE(prepare_line_start(&start, (longest + "P").c_str(), "\\", 5));
    EXPECT_TRUE(prepare_line_start(&start, (longest + "P").c_str(), "", 5));
}

// Text that ran far past the columns, up to the buffer's last byte, prints
// whole once and leaves nothing behind for the lines after it.
TEST(report_line, a_line_up_to_the_buffer_end_prints_whole_and_is_cleared)
{
    for (std::size_t length : {report_line_size - 1, std::size_t{200}, std::size_t{95}, std::size_t{94}}) {
        reset_report();
        std::string text(length, 'x');
        ASSERT_TRUE(compose_at(0, "%s", text.c_str()));
        EXPECT_EQ(flushed_line(), text + "\n");
        EXPECT_EQ(std::string(report_line + report_columns, report_line_size - report_columns),
                  std::string(report_line_size - report_columns, '\0'));
        ASSERT_TRUE(compose_at(2, "%s", "ok"));
        EXPECT_EQ(flushed_line(), padded("  ok"));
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
