// Hostile names and report lines: whatever the volume holds, the program
// answers as it always does, and no raw control character reaches a report
// line. Hostile command lines are in arguments_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "paths/paths.h"
#include "platform/fake/fake_volume.h"
#include "report/report.h"
#include "tests/capture.h"
#include "tests/report_text.h"

namespace {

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
        // Starts each case with an empty line, so that text from the case before cannot mix in.
        reset_report();
        ASSERT_TRUE(compose_at(4, "%s", c.text));
        EXPECT_EQ(flushed_line(), padded(std::string("    ") + c.shown)) << c.text;
    }
}

TEST(report_line, keeps_only_the_newline_that_closes_the_format)
{
    reset_report();
    // The newlines inside the argument become question marks; only the one ending the format
    // survives. The text is then 9 bytes long and is filled with spaces to 78 before the line's
    // own newline.
    ASSERT_TRUE(compose_at(0, "for %s\n", "A\nB\n"));
    EXPECT_EQ(flushed_line(), "for A?B?\n" + std::string(78 - 9, ' ') + "\n");
}

TEST(merge_path, writes_nothing_into_a_buffer_of_no_bytes)
{
    // The two letters show any write, as a size of 0 forbids even a terminator.
    char out[2] = {'x', 'y'};
    EXPECT_FALSE(merge_path(out, 0, "C:", "\\WORK\\", "MEMO", ".TXT"));
    EXPECT_FALSE(merge_path(out, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::string(out, 2), "xy");
    // One byte has room for the terminator only: "C:" does not fit and leaves an empty string,
    // while null and empty parts below do fit and succeed.
    EXPECT_FALSE(merge_path(out, 1, "C:", nullptr, nullptr, nullptr));
    EXPECT_EQ(out[0], '\0');
    EXPECT_TRUE(merge_path(out, 1, nullptr, "", nullptr, ""));
    EXPECT_EQ(out[0], '\0');
}

// Each test starts from a volume with one ordinary file, so a report also shows that normal
// entries still come through beside the odd ones, and ends by checking that no search stayed open.
class hostile_input_test : public testing::Test {
protected:
    void SetUp() override
    {
        fake_reset();
        fake_current_directory('C', "WORK");
        fake_file("C:\\WORK\\README.TXT", "1988-08-01 00:00:00", 1200);
    }

    void TearDown() override { EXPECT_EQ(fake_open_searches(), 0); }
};

TEST_F(hostile_input_test, names_with_control_characters_show_them_as_question_marks_and_are_walked)
{
    fake_directory("C:\\WORK\\NEW\nLINE");
    fake_file("C:\\WORK\\NEW\nLINE\\IN\rSIDE", "1988-08-02 00:00:00", 7);
    // The literal is split after \x1b because D and E are hexadecimal digits and would otherwise
    // be read as part of the escape.
    fake_file("C:\\WORK\\TAB\tESC\x1b" "DEL\x7f", "1988-08-03 00:00:00", 8);
    run_result result = run_program({"C:\\WORK"});
    // The file inside the directory is listed only if the walk used the real name, newline
    // included, and replaced it just for display. The sizes add up to 1200 + 7 + 8 = 1215.
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK") +
                  file_line("    C:\\WORK\\README.TXT ..............................08/01/88 00:00:00    1200") +
                  file_line("    C:\\WORK\\NEW?LINE\\IN?SIDE ........................08/02/88 00:00:00       7") +
                  file_line("    C:\\WORK\\TAB?ESC?DEL? ............................08/03/88 00:00:00       8") +
                  totals("     Total Space Occupied (3 files) ..................................    1215"));
}

TEST_F(hostile_input_test, passes_bytes_that_are_not_utf8_through_unchanged)
{
    fake_file("C:\\WORK\\\xff\xfe.\x80", "1988-08-02 00:00:00", 3);
    run_result result = run_program({"C:\\WORK\\"});
    // Looks only for the path with its raw bytes and the space after it, so the rest of the report
    // does not matter here.
    EXPECT_NE(result.output.find("    C:\\WORK\\\xff\xfe.\x80 "), std::string::npos) << result.output;
}

}  // namespace
