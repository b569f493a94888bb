// Hostile command lines, each with the whole of what the program prints
// after its banner and the status it ends with: every argument count, empty
// arguments, arguments of 100,000 bytes, control characters and bytes that
// are not UTF-8, and dates that the scan pattern reads in its own way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_volume.h"
#include "report/date_order.h"
#include "tests/capture.h"
#include "tests/report_text.h"

namespace {

const bool us = date_order == month_first;

const std::string readme = file_line("    C:\\WORK\\README.TXT ..............................08/01/88 00:00:00    1200");
const std::string memo = file_line("    C:\\WORK\\LETTERS\\MEMO.TXT ........................08/29/88 10:00:00     812");
const std::string both_files =
    memo + readme + totals("     Total Space Occupied (2 files) ..................................    2012");
const std::string memo_only = memo + totals("     Total Space Occupied (1 files) ..................................     812");
const std::string no_file = totals("     Total Space Occupied (0 files) ..................................       0");

const char *const date_0801 = date_argument("8/1/88", "1/8/88");
const std::string shown_0801 = us ? "08/01/88" : "01/08/88";
const char *const date_0829 = date_argument("8/29/88", "29/8/88");
const std::string shown_0829 = us ? "08/29/88" : "29/08/88";
const std::string date_message = us ? "date should be entered as 'mm/dd/yy': " : "date should be entered as 'dd/mm/yy': ";
const std::string time_message = "time should be entered as 'hh:mn' (24-hour clock): ";

// Standard error of a run whose start path names no directory.
std::string not_there(const std::string &pattern)
{
    return "morvelis: could not read " + pattern + ": no such directory\n";
}

// Standard error's line for a year typed outside 80 to 207.
std::string year_hint(const std::string &typed, const std::string &read_as)
{
    return "morvelis: years count from 1900: " + typed + " is read as the year " + read_as + "\n";
}

struct argument_case {
    std::vector<std::string> arguments;  // the user's, after the program's name
    std::string output;                  // all that follows the banner
    int status;
    std::string errors = "";             // all of standard error
};

class arguments : public testing::Test {
protected:
    void SetUp() override
    {
        fake_reset();
        fake_current_directory('C', "WORK");
        fake_file("C:\\WORK\\LETTERS\\MEMO.TXT", "1988-08-29 10:00:00", 812);
        fake_file("C:\\WORK\\README.TXT", "1988-08-01 00:00:00", 1200);
    }

    void TearDown() override { EXPECT_EQ(fake_open_searches(), 0); }

    static void check(const std::vector<argument_case> &cases)
    {
        for (const argument_case &c : cases) {
            run_result result = run_program(c.arguments);
            std::string shown = std::to_string(c.arguments.size()) + " arguments:";
            for (const std::string &argument : c.arguments)
                shown += " [" + argument.substr(0, 40) + "]";
            EXPECT_EQ(result.output, c.output) << shown;
            EXPECT_EQ(result.status, c.status) << shown;
            EXPECT_EQ(result.errors, c.errors) << shown;
        }
    }
};

TEST_F(arguments, answers_every_count_from_none_to_five_after_the_name)
{
    check({
        {{}, usage(), 0},
        {{"C:\\WORK"}, header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK") + both_files, 0},
        {{"C:\\WORK", date_0829}, header("Ulsa details (>= " + shown_0829 + " 00:00) for C:\\WORK") + memo_only, 0},
        {{"C:\\WORK", date_0801}, header("Ulsa details (>= " + shown_0801 + " 00:00) for C:\\WORK") + both_files, 0},
        {{"C:\\WORK", date_0829, "10:01"}, header("Ulsa details (>= " + shown_0829 + " 10:01) for C:\\WORK") + no_file, 0},
        {{"C:\\WORK", date_0801, "9:30"}, header("Ulsa details (>= " + shown_0801 + " 09:30) for C:\\WORK") + memo_only, 0},
        // From four arguments on, the time is not read at all.
        {{"C:\\WORK", date_0829, "10:01", "x"}, header("Ulsa details (>= " + shown_0829 + " 00:00) for C:\\WORK") + memo_only, 0},
        {{"C:\\WORK", date_0801, "9:30", "x"}, header("Ulsa details (>= " + shown_0801 + " 00:00) for C:\\WORK") + both_files, 0},
        {{"C:\\WORK", date_0829, "99:99", "x", "y"}, header("Ulsa details (>= " + shown_0829 + " 00:00) for C:\\WORK") + memo_only, 0},
        {{"C:\\WORK", date_0801, "99:99", "x", "y"}, header("Ulsa details (>= " + shown_0801 + " 00:00) for C:\\WORK") + both_files, 0},
    });
}

TEST_F(arguments, an_empty_vector_without_even_the_name_gets_the_usage)
{
    const char *argv[] = {nullptr};
    run_result result = run_whole(0, argv);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    // The banner's own line, then the usage at once.
    EXPECT_EQ(result.output.substr(result.output.find('\n') + 1),
              "*** MORVELIS - Ulsa Report based on Date, Version TANKO1.2 ***\n" + usage());
}

TEST_F(arguments, an_empty_path_is_the_current_directory_and_an_empty_date_or_time_refused)
{
    check({
        // An empty path is the current directory.
        {{""}, header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\") + both_files, 0},
        {{"", ""}, date_message, 1},
        {{"", "", ""}, date_message, 1},
        {{"C:\\WORK", "1/1/88", ""}, time_message, 1},
        {{"", "", "", "", ""}, date_message, 1},
    });
}

TEST_F(arguments, cuts_or_refuses_paths_of_100000_bytes)
{
    std::string names(100000, 'n');
    std::string separators(100000, '\\');
    std::string components;
    while (components.size() < 100000)
        components += "a/";
    check({
        // The last name is cut to 8.3, as any long name is.
        {{names},
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\nnnnnnnn") +
             "no files found in the directory C:\\WORK\\nnnnnnnn\\*.*                          \n",
         3, not_there("C:\\WORK\\nnnnnnnn\\*.*")},
        // A directory cut to its 65 characters would name another one.
        {{separators}, "path too long: " + separators, 1},
        {{components}, "path too long: " + components, 1},
        // Leading blanks are dropped, however many.
        {{std::string(99993, ' ') + "C:\\WORK"}, header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK") + both_files, 0},
        {{std::string(100000, ' ') + "C:\\WORK"}, header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK") + both_files, 0},
    });
}

TEST_F(arguments, reads_dates_and_times_of_100000_bytes_whole)
{
    std::string year(100000, '9');
    std::string zeros(99998, '0');
    std::string slashes(100000, '/');
    check({
        // A year of 100,000 digits is shown whole, though the header then no
        // longer fits the line buffer; its filler line is empty, as for any
        // header past 78 columns. As a year beyond 16 bits it selects nothing.
        {{"C:\\WORK", "1/1/" + year}, header("Ulsa details (>= 01/01/" + year + " 00:00) for C:\\WORK") + no_file, 0,
         year_hint(year, "67435")},
        // And its path is masked as the line buffer masks it.
        {{"C:\\W\x01RK", "1/1/" + year},
         header("Ulsa details (>= 01/01/" + year + " 00:00) for C:\\W?RK") +
             padded("no files found in the directory C:\\W?RK\\*.*"),
         3, year_hint(year, "67435") + not_there("C:\\W?RK\\*.*")},
        {{"C:\\WORK", "1/1/88", "1:" + zeros}, header("Ulsa details (>= 01/01/88 01:00) for C:\\WORK") + both_files, 0},
        {{"C:\\WORK", "1/1/88", slashes}, time_message + slashes, 1},
    });
}

TEST_F(arguments, masks_control_characters_in_report_lines_and_not_in_messages)
{
    check({
        // In the path: every report line, and standard error's, shows each
        // control character as '?'.
        {{"C:\\WO\x1b[2JRK\n\\"},
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WO?[2JRK?\\") +
             padded("no files found in the directory C:\\WO?[2JRK?\\*.*"),
         3, not_there("C:\\WO?[2JRK?\\*.*")},
        {{"C:\\WORK\\\x1b]0;x\x07"},  // a directory that does not exist
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\?]0;x?") +
             padded("no files found in the directory C:\\WORK\\?]0;x?\\*.*"),
         3, not_there("C:\\WORK\\?]0;x?\\*.*")},
        {{"C:\\WORK\\*\r"},  // a wildcard that matches nothing
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\*?") +
             padded("no files found in the directory C:\\WORK\\*?"),
         0},
        {{"\n\t\x7f"},  // a name in the current directory
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\???") +
             padded("no files found in the directory C:\\WORK\\???\\*.*"),
         3, not_there("C:\\WORK\\???\\*.*")},
        {{"C:\\\xff\xfe\xc3("},
         header("Ulsa details (>= 01/01/80 00:00) for C:\\\xff\xfe\xc3(") +
             "no files found in the directory C:\\\xff\xfe\xc3(\\*.*                                   \n",
         3, not_there("C:\\\xff\xfe\xc3(\\*.*")},
        {{"C:\\WORK\\\xc3(\xff"},
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\\xc3(\xff") +
             "no files found in the directory C:\\WORK\\\xc3(\xff\\*.*                               \n",
         3, not_there("C:\\WORK\\\xc3(\xff\\*.*")},
        // In a message: the argument as it was typed, as its %s prints it.
        {{"C:\\WORK", "\x1b" "1/1/88"}, date_message + "\x1b" "1/1/88", 1},
        {{"C:\\WORK", "\xff/1/88"}, date_message + "\xff/1/88", 1},
        {{"C:\\WORK", "1/1/88", "\r10:00"}, header("Ulsa details (>= 01/01/88 10:00) for C:\\WORK") + both_files, 0},
        {{"C:\\WORK", "1/1/88", "10\n:00"}, time_message + "10\n:00", 1},
        // Trailing bytes after the last number are never read.
        {{"C:\\WORK", "1/1/88\x7f\xff"}, header("Ulsa details (>= 01/01/88 00:00) for C:\\WORK") + both_files, 0},
        {{"C:\\WORK", "1/1/88\x1b[2J"}, header("Ulsa details (>= 01/01/88 00:00) for C:\\WORK") + both_files, 0},
    });
}

TEST_F(arguments, dates_read_as_the_scan_pattern_reads_them)
{
    check({
        // Beyond a long long the number shows every digit typed (and its
        // sign, past leading zeros); as a year beyond 16 bits it selects
        // nothing.
        {{"C:\\WORK", "1/1/99999999999999999999"},
         header("Ulsa details (>= 01/01/99999999999999999999 00:00) for C:\\WORK") + no_file, 0,
         year_hint("99999999999999999999", "67435")},
        {{"C:\\WORK", "1/1/-0099999999999999999999"},
         header("Ulsa details (>= 01/01/-99999999999999999999 00:00) for C:\\WORK") + no_file, 0,
         year_hint("-99999999999999999999", "34668")},
        {{"C:\\WORK", "1/1/00000000000000000000088"},
         header("Ulsa details (>= 01/01/88 00:00) for C:\\WORK") + both_files, 0},
        {{"C:\\WORK", "+1/+1/+88"}, header("Ulsa details (>= 01/01/88 00:00) for C:\\WORK") + both_files, 0},
        // White space before each number is skipped, whatever its kind.
        {{"C:\\WORK", " 1/ 1/ 88"}, header("Ulsa details (>= 01/01/88 00:00) for C:\\WORK") + both_files, 0},
        {{"C:\\WORK", "\t1/\n1/\v88"}, header("Ulsa details (>= 01/01/88 00:00) for C:\\WORK") + both_files, 0},
        // A '/' must follow its number directly.
        {{"C:\\WORK", "1 /1/88"}, date_message + "1 /1/88", 1},
        {{"C:\\WORK", "1/1/88/"}, header("Ulsa details (>= 01/01/88 00:00) for C:\\WORK") + both_files, 0},
        // %d reads the 0 of 0x1 and stops at the x.
        {{"C:\\WORK", "0x1/1/88"}, date_message + "0x1/1/88", 1},
        {{"C:\\WORK", "1/1/-1"}, header("Ulsa details (>= 01/01/-1 00:00) for C:\\WORK") + no_file, 0,
         year_hint("-1", "67435")},
        {{"C:\\WORK", "-1/1/88"}, us ? "month should be 1 thru 12: -1" : "invalid day: -1 (month= 1)", 1},
    });
}

TEST_F(arguments, says_on_standard_error_how_to_write_a_year_outside_80_to_207)
{
    const char *const date_0601 = date_argument("6/1/", "1/6/");
    const std::string shown_0601 = us ? "06/01/" : "01/06/";
    auto typed = [&](const std::string &year) { return date_0601 + year; };
    auto header_for = [&](const std::string &year) {
        return header("Ulsa details (>= " + shown_0601 + year + " 00:00) for C:\\WORK");
    };
    check({
        {{"C:\\WORK", typed("2024")}, header_for("2024") + no_file, 0,
         year_hint("2024", "3924; write 124 for 2024")},
        {{"C:\\WORK", typed("1980")}, header_for("1980") + no_file, 0,
         year_hint("1980", "3880; write 80 for 1980")},
        {{"C:\\WORK", typed("2107")}, header_for("2107") + no_file, 0,
         year_hint("2107", "4007; write 207 for 2107")},
        {{"C:\\WORK", typed("24")}, header_for("24") + both_files, 0,
         year_hint("24", "1924; write 124 for 2024")},
        {{"C:\\WORK", typed("0")}, header_for("00") + both_files, 0,
         year_hint("0", "1900; write 100 for 2000")},
        {{"C:\\WORK", typed("79")}, header_for("79") + both_files, 0,
         year_hint("79", "1979; write 179 for 2079")},
        {{"C:\\WORK", typed("208")}, header_for("208") + no_file, 0, year_hint("208", "2108")},
        {{"C:\\WORK", typed("1979")}, header_for("1979") + no_file, 0, year_hint("1979", "3879")},
        // Within the years a file's date can have: nothing to say.
        {{"C:\\WORK", typed("80")}, header_for("80") + both_files, 0},
        {{"C:\\WORK", typed("207")}, header_for("207") + no_file, 0},
        {{"C:\\WORK", typed("088")}, header_for("88") + both_files, 0},
        {{"C:\\WORK", "today"}, header("Ulsa details (>= " + shown_0829 + " 00:00) for C:\\WORK") + memo_only, 0},
        // A date refused is all that is said.
        {{"C:\\WORK", date_argument("13/1/2024", "1/13/2024")}, "month should be 1 thru 12: 13", 1},
    });
}

TEST_F(arguments, says_on_standard_error_how_to_reach_a_directory_whose_last_name_was_cut)
{
    fake_directory("C:\\WORK\\APPOINTMENTS");
    fake_directory("C:\\WORK\\LONG\x01NAMEDIR");
    fake_file("C:\\WORK\\LONGFILENAME", "1988-08-02 00:00:00", 1);
    const std::string cut = "morvelis: the last name is cut to 8.3 as on DOS; for the directory, write: ";
    check({
        {{"Appointments"},
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\Appointm") +
             padded("no files found in the directory C:\\WORK\\Appointm\\*.*"),
         3, cut + "Appointments/\n" + not_there("C:\\WORK\\Appointm\\*.*")},
        {{"  c:\\work\\appointments"},
         header("Ulsa details (>= 01/01/80 00:00) for c:\\work\\appointm") +
             padded("no files found in the directory c:\\work\\appointm\\*.*"),
         3, cut + "c:\\work\\appointments/\n" + not_there("c:\\work\\appointm\\*.*")},
        // As typed, each control character masked as the report masks it.
        {{"long\x01namedir"},
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\long?nam") +
             padded("no files found in the directory C:\\WORK\\long?nam\\*.*"),
         3, cut + "long?namedir/\n" + not_there("C:\\WORK\\long?nam\\*.*")},
        // Nothing to say where the uncut name is no directory, or nothing
        // was cut.
        {{"LONGFILENAME"},
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\LONGFILE") +
             padded("no files found in the directory C:\\WORK\\LONGFILE\\*.*"),
         3, not_there("C:\\WORK\\LONGFILE\\*.*")},
        {{"MISSINGNAME"},
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\MISSINGN") +
             padded("no files found in the directory C:\\WORK\\MISSINGN\\*.*"),
         3, not_there("C:\\WORK\\MISSINGN\\*.*")},
        {{"LETTERS"}, header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\LETTERS") + memo_only, 0},
        {{"Appointments/"},
         header("Ulsa details (>= 01/01/80 00:00) for C:Appointments/") + no_file, 0},
        // A wildcard is a pattern, not a directory's name.
        {{"Appointment?"},
         header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\Appointm") +
             padded("no files found in the directory C:\\WORK\\Appointm"),
         0},
    });
}

}  // namespace
