// Hostile command lines and names: whatever the user types and whatever the
// volume holds, the program answers as it always does, and no raw control
// character reaches a report line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/date_order.h"
#include "paths/paths.h"
#include "platform/fake/fake_volume.h"
#include "report/report.h"
#include "tests/capture.h"

namespace {

std::string header(const std::string &text)
{
    std::string line = text + "\n";
    return line + std::string(line.size() < 78 ? 78 - line.size() : 0, ' ') + "\n";
}

std::string first_line(const std::string &output) { return output.substr(0, output.find('\n')); }

// A file line of the month-first build turned into this build's order.
std::string file_line(std::string line)
{
    if (date_order == day_first) {
        std::swap(line[53], line[56]);
        std::swap(line[54], line[57]);
    }
    return line + "\n";
}

const std::string blank_line = std::string(78, ' ') + "\n";

std::string totals(const std::string &text) { return blank_line + text + "\n"; }

bool has_control_but_newline(const std::string &text)
{
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F)
            return true;
    }
    return false;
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
        testing::internal::CaptureStdout();
        flush_report_line();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), padded(std::string("    ") + c.shown)) << c.text;
    }
}

TEST(report_line, keeps_only_the_newline_that_closes_the_format)
{
    reset_report();
    ASSERT_TRUE(compose_at(0, "for %s\n", "A\nB\n"));
    testing::internal::CaptureStdout();
    flush_report_line();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "for A?B?\n" + std::string(78 - 9, ' ') + "\n");
}

TEST(merge_path, writes_nothing_into_a_buffer_of_no_bytes)
{
    char out[2] = {'x', 'y'};
    EXPECT_FALSE(merge_path(out, 0, "C:", "\\WORK\\", "MEMO", ".TXT"));
    EXPECT_FALSE(merge_path(out, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::string(out, 2), "xy");
    EXPECT_FALSE(merge_path(out, 1, "C:", nullptr, nullptr, nullptr));
    EXPECT_EQ(out[0], '\0');
    EXPECT_TRUE(merge_path(out, 1, nullptr, "", nullptr, ""));
    EXPECT_EQ(out[0], '\0');
}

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
    fake_file("C:\\WORK\\TAB\tESC\x1b" "DEL\x7f", "1988-08-03 00:00:00", 8);
    run_result result = run_program({"C:\\WORK"});
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK") +
                  file_line("    C:\\WORK\\README.TXT ..............................08/01/88 00:00:00    1200") +
                  file_line("    C:\\WORK\\NEW?LINE\\IN?SIDE ........................08/02/88 00:00:00       7") +
                  file_line("    C:\\WORK\\TAB?ESC?DEL? ............................08/03/88 00:00:00       8") +
                  totals("     Total Space Occupied (3 files) ..................................    1215"));
}

TEST_F(hostile_input_test, a_path_argument_with_control_characters_reaches_no_line_raw)
{
    const char *arguments[] = {
        "C:\\WORK\\\x1b]0;x\x07",   // a directory that does not exist
        "C:\\WORK\\*\r",             // a wildcard that matches nothing
        "\n\t\x7f",                  // a name in the current directory
    };
    for (const char *argument : arguments) {
        run_result result = run_program({argument});
        EXPECT_FALSE(has_control_but_newline(result.output)) << result.output;
        std::size_t lines = 0;
        for (char c : result.output)
            lines += c == '\n' ? 1 : 0;
        EXPECT_EQ(lines, 3u) << result.output;  // header, filler, no files found
        EXPECT_EQ(result.status, 0);
    }
    EXPECT_EQ(first_line(run_program({"C:\\WORK\\\x1b]0;x\x07"}).output),
              "Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\?]0;x?");
}

TEST_F(hostile_input_test, passes_bytes_that_are_not_utf8_through_unchanged)
{
    fake_file("C:\\WORK\\\xff\xfe.\x80", "1988-08-02 00:00:00", 3);
    run_result result = run_program({"C:\\WORK\\\xc3(\xff"});
    EXPECT_EQ(first_line(result.output), "Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\\xc3(\xff");
    result = run_program({"C:\\WORK\\"});
    EXPECT_NE(result.output.find("    C:\\WORK\\\xff\xfe.\x80 "), std::string::npos) << result.output;
    EXPECT_EQ(run_program({"C:\\WORK", "\xff/1/88"}).output,
              date_order == month_first ? "date should be entered as 'mm/dd/yy': \xff/1/88"
                                        : "date should be entered as 'dd/mm/yy': \xff/1/88");
}

// Each count of user arguments from none to five: what comes after the
// banner starts with this, and the run ends with this status.
TEST_F(hostile_input_test, answers_every_argument_count)
{
    const std::string usage_start = "               (an ULSA info of all files >= given date/time)";
    const std::string at_0801 = date_order == month_first ? "08/01/88" : "01/08/88";
    const char *date = date_order == month_first ? "8/1/88" : "1/8/88";
    struct {
        std::vector<const char *> arguments;
        std::string first;
        int status;
    } cases[] = {
        {{}, usage_start, 0},
        {{"C:\\WORK"}, "Ulsa details (>= 01/01/80 00:00) for C:\\WORK", 0},
        {{"C:\\WORK", date}, "Ulsa details (>= " + at_0801 + " 00:00) for C:\\WORK", 0},
        {{"C:\\WORK", date, "9:30"}, "Ulsa details (>= " + at_0801 + " 09:30) for C:\\WORK", 0},
        {{"C:\\WORK", date, "9:30", "x"}, "Ulsa details (>= " + at_0801 + " 00:00) for C:\\WORK", 0},
        {{"C:\\WORK", date, "99:99", "x", "y"}, "Ulsa details (>= " + at_0801 + " 00:00) for C:\\WORK", 0},
    };
    for (const auto &c : cases) {
        std::vector<const char *> argv{"morvelis"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        int status = morvelis_main(static_cast<int>(argv.size() - 1), argv.data());
        std::string output = testing::internal::GetCapturedStdout();
        std::size_t banner_end = output.find('\n', output.find('\n') + 1);
        ASSERT_NE(banner_end, std::string::npos);
        EXPECT_EQ(first_line(output.substr(banner_end + 1)), c.first) << c.arguments.size();
        EXPECT_EQ(status, c.status) << c.arguments.size();
    }
}

TEST_F(hostile_input_test, an_empty_argument_vector_prints_the_banner_and_usage)
{
    const char *argv[] = {nullptr};
    testing::internal::CaptureStdout();
    int status = morvelis_main(0, argv);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_NE(output.find("*** MORVELIS - Ulsa Report based on Date, Version TANKO1.2 ***\n"
                          "               (an ULSA info of all files >= given date/time)\n"),
              std::string::npos);
    EXPECT_EQ(output.substr(output.size() - 61),
              "\nwhere <path> can be either a directory name or a 'wildcard'\n");
}

TEST_F(hostile_input_test, empty_arguments_get_what_any_other_text_gets)
{
    run_result result = run_program({"", "", ""});
    EXPECT_EQ(result.output, date_order == month_first ? "date should be entered as 'mm/dd/yy': "
                                                       : "date should be entered as 'dd/mm/yy': ");
    EXPECT_EQ(result.status, 1);
    result = run_program({"C:\\WORK", "1/1/88", ""});
    EXPECT_EQ(result.output, "time should be entered as 'hh:mn' (24-hour clock): ");
    EXPECT_EQ(result.status, 1);
    // An empty path is the current directory, walked whole.
    result = run_program({""});
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\") +
                  file_line("    C:\\WORK\\README.TXT ..............................08/01/88 00:00:00    1200") +
                  totals("     Total Space Occupied (1 files) ..................................    1200"));
}

TEST_F(hostile_input_test, huge_arguments_are_read_without_overrun)
{
    // A name of 100,000 characters is cut to 8.3 as any long name is.
    std::string name(100000, 'n');
    run_result result = run_program({name.c_str()});
    EXPECT_EQ(first_line(result.output), "Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\nnnnnnnn");
    EXPECT_EQ(result.status, 0);

    std::string blanks = std::string(100000, ' ') + "C:\\WORK";
    EXPECT_EQ(first_line(run_program({blanks.c_str()}).output),
              "Ulsa details (>= 01/01/80 00:00) for C:\\WORK");

    // A year of 100,000 digits is shown whole, though the header then no
    // longer fits the line buffer; its filler line is empty, as for any
    // header past 78 columns.
    std::string year = "1/1/" + std::string(100000, '9');
    result = run_program({"C:\\WORK", year.c_str()});
    std::string header = "Ulsa details (>= 01/01/" + std::string(100000, '9') + " 00:00) for C:\\WORK";
    EXPECT_EQ(result.output.substr(0, header.size() + 2), header + "\n\n");
    EXPECT_EQ(result.status, 0);
    // And its path is masked as the line buffer masks it.
    result = run_program({"C:\\W\x01RK", year.c_str()});
    header = "Ulsa details (>= 01/01/" + std::string(100000, '9') + " 00:00) for C:\\W?RK";
    EXPECT_EQ(result.output.substr(0, header.size() + 2), header + "\n\n");

    std::string time = "1:" + std::string(99998, '0');
    result = run_program({"C:\\WORK", "1/1/88", time.c_str()});
    EXPECT_EQ(first_line(result.output), "Ulsa details (>= 01/01/88 01:00) for C:\\WORK");

    std::string junk = std::string(100000, '/');
    result = run_program({"C:\\WORK", "1/1/88", junk.c_str()});
    EXPECT_EQ(result.output, "time should be entered as 'hh:mn' (24-hour clock): " + junk);
    EXPECT_EQ(result.status, 1);
}

TEST_F(hostile_input_test, reads_dates_with_control_characters_as_the_scan_pattern_does)
{
    struct {
        const char *date;
        const char *first;  // the same in both builds
    } cases[] = {
        {"\t1/\n1/\v88", "Ulsa details (>= 01/01/88 00:00) for C:\\WORK"},  // white space
        {"1/1/88\x1b[2J", "Ulsa details (>= 01/01/88 00:00) for C:\\WORK"},  // trailing text
        {"+1/+1/+88", "Ulsa details (>= 01/01/88 00:00) for C:\\WORK"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(first_line(run_program({"C:\\WORK", c.date}).output), c.first) << c.date;

    // Not a number: the message shows the argument as it was typed.
    run_result result = run_program({"C:\\WORK", "\x1b" "1/1/88"});
    EXPECT_EQ(result.output, date_order == month_first ? "date should be entered as 'mm/dd/yy': \x1b" "1/1/88"
                                                       : "date should be entered as 'dd/mm/yy': \x1b" "1/1/88");
    EXPECT_EQ(result.status, 1);
}

}  // namespace
