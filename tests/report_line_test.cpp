#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "report/report_line.h"
#include "tests/control_texts.h"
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

// Every byte value at every position of texts around a word's length, and
// every pair of byte values across a word's boundary, come out as a plain
// byte-by-byte masking writes them.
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
    reset_report();
    compose_at(column, "%s", text.c_str());
    ASSERT_EQ(std::string(report_line, report_line_size), masked_image(column, text))
        << "compose_at " << text.size();
}

TEST(report_line, every_control_is_masked_at_every_position)
{
    for (const control_text &c : control_texts()) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        expect_masked(c.pair ? 0 : 3, c.text);
        if (HasFatalFailure())
            return;
    }
}

// The line as a flush leaves it, without printing one.
void blank_line()
{
    reset_report();
    std::memset(report_line, ' ', report_columns);
}

// The line buffer as the formats of a file line make it on a blank line,
// each text written whole or not at all with its terminator: the dots, the
// path, separator and name with control characters as '?' ("%s"), then the
// date, time and size. The names here hold no character that the date
// could cut.
std::string formatted_file_line(const line_directory &directory, const std::string &name,
                                const file_fields &f)
{
    std::string image(report_line_size, '\0');
    for (int column = 0; column < report_columns; ++column)
        image[static_cast<std::size_t>(column)] = column >= directory.dots_from ? '.' : ' ';
    auto write = [&image](int column, std::string text) {
        if (column < 0 || static_cast<std::size_t>(column) + text.size() + 1 > image.size())
            return -1;
        for (char &c : text)
            c = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
        image.replace(static_cast<std::size_t>(column), text.size() + 1, text + '\0');
        return column + static_cast<int>(text.size());
    };
    auto formatted = [](const char *format, auto... values) {
        char text[200];
        std::snprintf(text, sizeof text, format, values...);
        return std::string(text);
    };
    write(write(write(4, directory.path), directory.separator), name);
    write(date_column, formatted("%02u/%02u/%02u", f.date[0], f.date[1], f.date[2]));
    write(time_column, formatted("%02u:%02u:%02u", f.time[0], f.time[1], f.time[2]));
    write(size_column, formatted("%8lld", f.size));
    return image;
}

TEST(report_line, a_file_line_holds_each_field_to_its_format)
{
    struct directory_case {
        std::string path;
        const char *separator;
        int dots_from;
    };
    const std::vector<directory_case> directories = {
        {"C:\\WORK", "\\", 9},
        {"C:\\", "", 5},
        {"C:\\A\\B\\C", "\\", 17},
        {"", "\\", 5},
        {"C:\\T\tB\x7F\x01", "\\", 13},       // controls in the path
        {"C:\\" + std::string(40, 'P'), "\\", 13},
        {"C:\\" + std::string(45, 'P'), "\\", 13},  // the name starts at column 53
        {"C:\\" + std::string(76, 'P'), "\\", 41},  // past the columns
        {"C:\\" + std::string(76, 'P'), "", 5},
        {"C:\\" + std::string(200, 'P'), "\\", 5},  // past a prepared start's room
        {"C:\\" + std::string(480, 'P'), "\\", 5},  // a name past the buffer
        {"C:\\" + std::string(520, 'P'), "\\", 5},  // a path past the buffer
        {"C:\\X", "\\", -3},
        {"C:\\X", "\\", 78},
    };
    const std::vector<file_fields> fieldss = {
        {nullptr, 0, {8, 29, 88}, {10, 0, 0}, 812},
        {nullptr, 0, {12, 31, 107}, {23, 59, 58}, 99999999},
        {nullptr, 0, {1, 1, 80}, {0, 0, 0}, 0},
        {nullptr, 0, {1, 1, 999}, {0, 0, 0}, 100000000},
        {nullptr, 0, {1, 1, 1000}, {0, 0, 0}, 7},
        {nullptr, 0, {100, 1, 80}, {0, 0, 0}, 7},
        {nullptr, 0, {1, 100, 80}, {0, 0, 0}, 7},
        {nullptr, 0, {1, 1, 80}, {100, 0, 0}, 7},
        {nullptr, 0, {1, 1, 80}, {0, 100, 0}, 7},
        {nullptr, 0, {1, 1, 80}, {0, 0, 100}, 7},
        {nullptr, 0, {1, 1, 80}, {0, 0, 0}, -1},
        {nullptr, 0, {4294967295u, 1, 80}, {0, 0, 0}, LLONG_MAX},
    };
    // What lies past the name's terminator in its buffer decides nothing.
    const char past_end[] = {'\0', '\x01', 'A', '\xFF'};
    const std::size_t lengths[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                   12, 15, 16, 17, 23, 24, 31, 40, 45, 48, 49, 63};
    // The room of a name here, and on MS-DOS, where an 8.3 name has 13; and
    // more than the line could hold after the path.
    for (std::size_t room : {64, 13, 600}) {
        for (const directory_case &d : directories) {
            line_directory directory = {d.path.c_str(), d.separator, d.dots_from};
            for (std::size_t length : lengths) {
                if (length >= room)
                    continue;
                // No control character, or one at the start, middle or end.
                for (int control : {-1, 0, static_cast<int>(length / 2), static_cast<int>(length) - 1}) {
                    for (char fill : past_end) {
                        std::vector<char> name(room, fill);
                        for (std::size_t i = 0; i < length; ++i)
                            name[i] = i % 7 == 6 ? '\xE9' : static_cast<char>('A' + i % 26);
                        if (control >= 0 && static_cast<std::size_t>(control) < length)
                            name[static_cast<std::size_t>(control)] = control % 2 == 0 ? '\t' : '\x7F';
                        name[length] = '\0';
                        for (file_fields f : fieldss) {
                            f.name = name.data();
                            f.name_room = room;
                            blank_line();
                            start_file_lines(directory);
                            compose_file_line(f);
                            ASSERT_EQ(std::string(report_line, report_line_size),
                                      formatted_file_line(directory, name.data(), f))
                                << d.path << " " << room << " " << length << " " << control << " "
                                << int(fill) << " " << f.date[2] << " " << f.size;
                        }
                    }
                }
            }
        }
    }
}

// The start of a directory's lines is kept between its lines, until the
// walk says that another directory's lines start, or the same one's after
// its path changed.
TEST(report_line, a_file_line_starts_with_the_directory_last_started)
{
    char path[16] = "C:\\ONE";
    line_directory one = {path, "\\", 9};
    line_directory two = {"C:\\TWO\\", "", 25};
    file_fields f = {"F.TXT", 6, {8, 29, 88}, {10, 0, 0}, 812};
    const std::string fields = "08/29/88 10:00:00     812";
    auto line = [&]() {
        compose_file_line(f);
        return flushed_line();
    };
    reset_report();
    flushed_line();
    start_file_lines(one);
    const std::string line_one = padded("    C:\\ONE\\F.TXT " + std::string(36, '.') + fields);
    EXPECT_EQ(line(), line_one);
    EXPECT_EQ(line(), line_one);
    start_file_lines(two);
    const std::string line_two = "    C:\\TWO\\F.TXT " + std::string(8, ' ') + std::string(28, '.');
    EXPECT_EQ(line(), padded(line_two + fields));
    start_file_lines(one);
    EXPECT_EQ(line(), line_one);
    std::strcpy(path, "C:\\SIX");
    one.dots_from = 21;
    start_file_lines(one);
    const std::string line_six = "    C:\\SIX\\F.TXT " + std::string(4, ' ') + std::string(32, '.');
    EXPECT_EQ(line(), padded(line_six + fields));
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

// A path too long for the kept start is written from its parts: each part
// whole, masked, or left out whole where it would pass the buffer.
TEST(report_line, a_long_path_masks_its_parts_and_leaves_out_what_does_not_fit)
{
    const std::string fields = "08/29/88 10:00:00     812";
    file_fields f = {"F\tX", 4, {8, 29, 88}, {10, 0, 0}, 812};
    std::string path = "C:\\A\tB" + std::string(100, 'P');
    line_directory directory = {path.c_str(), "\\", 5};
    reset_report();
    start_file_lines(directory);
    compose_file_line(f);
    EXPECT_EQ(flushed_line(), padded("    C:\\A?B" + std::string(43, 'P') + fields));

    // The path reaches column 507, its separator 508: the name does not fit.
    path = "C:\\" + std::string(500, 'P');
    directory.path = path.c_str();
    start_file_lines(directory);
    compose_file_line(f);
    EXPECT_EQ(flushed_line(), padded("    C:\\" + std::string(46, 'P') + fields));
    EXPECT_EQ(std::string(report_line + report_columns, report_line_size - report_columns),
              std::string(report_line_size - report_columns, '\0'));
}

TEST(report_line, shows_every_control_character_as_a_question_mark)
{
    struct {
        const char *text;
        const char *shown;
    } cases[] = {
        {"new\nline", "new?line"},
        {"carriage\rreturn", "carriage?return"},
        {"tab\there", "tab?here"},
        {"\x1b[2Jclear", "?[2Jclear"},
        {"del\x7f", "del?"},
        {"\x01\x1f", "??"},
        {"caf\xc3\xa9 \xff\xfe", "caf\xc3\xa9 \xff\xfe"},  // not controls: as they are
    };
    for (const auto &c : cases) {
        reset_report();
        ASSERT_TRUE(compose_at(4, "%s", c.text));
        EXPECT_EQ(flushed_line(), padded(std::string("    ") + c.shown)) << c.text;
    }
}

TEST(report_line, keeps_only_the_newline_that_closes_the_format)
{
    reset_report();
    ASSERT_TRUE(compose_at(0, "for %s\n", "A\nB\n"));
    EXPECT_EQ(flushed_line(), "for A?B?\n" + std::string(78 - 9, ' ') + "\n");
}

}  // namespace
