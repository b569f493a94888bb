/*
 * Runs the whole program over a fake volume and compares its report, standard error and exit
 * status with expected text. A test builds a tree with the fake_ calls, whose order is the order
 * in which the report must list the entries, then passes arguments to run_program and checks what
 * comes back. The volume is state shared between tests, so SetUp clears it and fills in a common
 * tree, and a test that wants another tree clears it again first. Expected file lines are written
 * month first and pass through file_line or lines, so the same text serves a build that prints the
 * day first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fake/fake_volume.h"
#include "report/date_order.h"
#include "tests/capture.h"
#include "tests/report_text.h"

namespace {

// A current directory C:\\WORK holding one file, for trees of hostile names.
void work_with_a_readme()
{
    // Drops the tree that SetUp made, so that a test's totals hold only README.TXT and what the
    // test adds beside it.
    fake_reset();
    fake_current_directory('C', "WORK");
    fake_file("C:\\WORK\\README.TXT", "1988-08-01 00:00:00", 1200);
}

// The common tree is made of edge cases: OLD.TXT lies two seconds before August, EMPTY holds
// nothing, NOTES.TXT is a directory with a file's kind of name, and .profile starts with a dot,
// which keeps it out of the report.
class walk : public testing::Test {
protected:
    void SetUp() override
    {
        fake_reset();
        fake_directory("C:\\WORK", "1988-07-01 08:00:00");
        fake_file("C:\\WORK\\README.TXT", "1988-08-01 00:00:00", 1200);
        fake_directory("C:\\WORK\\LETTERS", "1988-07-02 09:00:00");
        fake_file("C:\\WORK\\LETTERS\\MEMO.TXT", "1988-08-29 10:00:00", 812);
        fake_file("C:\\WORK\\LETTERS\\OLD.TXT", "1988-07-31 23:59:58", 90);
        fake_directory("C:\\WORK\\EMPTY", "1988-08-20 12:00:00");
        fake_directory("C:\\WORK\\NOTES.TXT", "1988-07-03 10:00:00");
        fake_file("C:\\WORK\\NOTES.TXT\\IDEAS.DOC", "1988-08-02 11:30:00", 300);
        fake_file("C:\\WORK\\BUDGET.WK1", "1988-08-15 17:45:12", 20480);
        fake_file("C:\\WORK\\.profile", "1988-08-15 17:45:12", 5);
    }

    // A search that is opened and not closed fails the test even where the report is right.
    void TearDown() override { EXPECT_EQ(fake_open_searches(), 0); }
};

TEST_F(walk, reports_files_depth_first_in_directory_order_with_totals)
{
    run_result result = run_program({"C:\\WORK", date_argument("8/1/88", "1/8/88")});
    EXPECT_EQ(result.status, 0);
    // Four files pass: 1200 + 812 + 300 + 20480 = 22792. README.TXT is dated exactly at the
    // threshold and counts, OLD.TXT falls before it, and EMPTY adds no line. LETTERS is walked at
    // its place in C:\WORK, before BUDGET.WK1, and not after its parent's files.
    EXPECT_EQ(result.output,
              header(date_order == month_first ? "Ulsa details (>= 08/01/88 00:00) for C:\\WORK"
                                               : "Ulsa details (>= 01/08/88 00:00) for C:\\WORK") +
                  lines({
                      "    C:\\WORK\\README.TXT ..............................08/01/88 00:00:00    1200",
                      "    C:\\WORK\\LETTERS\\MEMO.TXT ........................08/29/88 10:00:00     812",
                      "    C:\\WORK\\NOTES.TXT\\IDEAS.DOC .....................08/02/88 11:30:00     300",
                      "    C:\\WORK\\BUDGET.WK1 ..............................08/15/88 17:45:12   20480",
                      blank_line,
                      "     Total Space Occupied (4 files) ..................................   22792",
                  }));
}

TEST_F(walk, a_wildcard_selects_at_the_top_and_walks_matching_directories_whole)
{
    // The pattern applies to the entries of C:\WORK alone. NOTES.TXT matches as a directory, so
    // IDEAS.DOC is listed although its own name does not match; LETTERS does not match, so
    // MEMO.TXT inside it is left out. 1200 + 300 = 1500.
    run_result result = run_program({"C:\\WORK\\*.TXT"});
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK\\*.TXT") +
                  lines({
                      "    C:\\WORK\\README.TXT ..............................08/01/88 00:00:00    1200",
                      "    C:\\WORK\\NOTES.TXT\\IDEAS.DOC .....................08/02/88 11:30:00     300",
                      blank_line,
                      "     Total Space Occupied (2 files) ..................................    1500",
                  }));
}

// A wildcard that matches nothing is a whole report; a start that names no
// directory (nor drive) is one left out: standard error says so, status 3.
TEST_F(walk, a_search_that_finds_nothing_names_its_pattern_and_ends_without_totals)
{
    // An argument without a wildcard is taken as a directory and searched with *.* below it, even
    // where it names a file, as C:\WORK\README.TXT does. One with a wildcard is searched as it
    // stands, and the status then depends on whether its directory exists.
    struct {
        const char *argument;
        const char *line;
        int status;
        const char *errors;
    } cases[] = {
        {"C:\\WORK\\*.XYZ", "no files found in the directory C:\\WORK\\*.XYZ", 0, ""},
        {"C:\\NOPE", "no files found in the directory C:\\NOPE\\*.*", 3,
         "morvelis: could not read C:\\NOPE\\*.*: no such directory\n"},
        {"C:\\NOPE\\*.TXT", "no files found in the directory C:\\NOPE\\*.TXT", 3,
         "morvelis: could not read C:\\NOPE\\*.TXT: no such directory\n"},
        {"C:\\WORK\\README.TXT", "no files found in the directory C:\\WORK\\README.TXT\\*.*", 3,
         "morvelis: could not read C:\\WORK\\README.TXT\\*.*: no such directory\n"},
        {"Q:\\", "no files found in the directory Q:\\*.*", 3,
         "morvelis: could not read Q:\\*.*: no such directory\n"},
    };
    for (const auto &c : cases) {
        run_result result = run_program({c.argument});
        // One padded line after the header is the whole report: neither the blank line nor the
        // totals follow.
        EXPECT_EQ(result.output, header(std::string("Ulsa details (>= 01/01/80 00:00) for ") + c.argument) +
                                     padded(c.line))
            << c.argument;
        EXPECT_EQ(result.status, c.status) << c.argument;
        EXPECT_EQ(result.errors, c.errors) << c.argument;
    }
}

TEST_F(walk, nothing_selected_still_closes_with_zero_totals)
{
    // 1/1 reads the same in either date order, so date_argument is not needed. The header shows
    // that a year of four digits is kept as given, and the threshold it makes lies after the
    // tree's files of 1988. The search itself found entries, which is why totals close this report
    // and not the line for an empty search.
    run_result result = run_program({"C:\\WORK", "1/1/1988"});
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/1988 00:00) for C:\\WORK") +
                  lines({blank_line,
                         "     Total Space Occupied (0 files) ..................................       0"}));
}

TEST_F(walk, a_path_closed_by_a_slash_gets_no_second_separator)
{
    run_result result = run_program({"C:\\WORK/", date_argument("8/1/88", "1/8/88")});
    EXPECT_NE(result.output.find(file_line(
                  "    C:\\WORK/README.TXT ..............................08/01/88 00:00:00    1200")),
              std::string::npos)
        << result.output;
    // The given slash stays and the walk adds its own backslash only below it, so both separators
    // stand in one path.
    EXPECT_NE(result.output.find("    C:\\WORK/LETTERS\\MEMO.TXT "), std::string::npos);
}

TEST_F(walk, walks_every_directory_whatever_its_attributes_and_never_lists_labels)
{
    fake_reset();
    fake_entry("C:\\VOLUME", "1988-08-01 10:00:00", 0, attr_volume);
    fake_file("C:\\HIDDEN.SYS", "1988-08-01 10:00:00", 100, attr_hidden | attr_archive);
    fake_directory("C:\\SECRET", "1988-08-01 10:00:00", attr_directory | attr_hidden);
    fake_file("C:\\SECRET\\INSIDE.TXT", "1988-08-02 10:00:00", 7);
    fake_directory("C:\\LOCKED", "1988-08-01 10:00:00", attr_directory | attr_read_only);
    fake_file("C:\\LOCKED\\RO.TXT", "1988-08-03 10:00:00", 8, attr_read_only);
    fake_directory("C:\\ARCH", "1988-08-01 10:00:00", attr_directory | attr_archive);
    fake_file("C:\\ARCH\\A.TXT", "1988-08-04 10:00:00", 9);
    fake_file("C:\\KERNEL.SYS", "1988-08-05 10:00:00", 10, attr_system | attr_read_only);
    fake_directory("C:\\SYSDIR", "1988-08-01 10:00:00", attr_directory | attr_system);
    fake_file("C:\\SYSDIR\\S.TXT", "1988-08-06 10:00:00", 12);
    fake_file("C:\\.dotfile", "1988-08-05 10:00:00", 11);

    run_result result = run_program({"C:\\"});
    // No attribute keeps a file or directory out: 100 + 7 + 8 + 9 + 10 + 12 = 146. The label has
    // size 0, so counting it would change the number of files and not the sum; .dotfile would add
    // 11.
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/80 00:00) for C:\\") +
                  lines({
                      "    C:\\HIDDEN.SYS ...................................08/01/88 10:00:00     100",
                      "    C:\\SECRET\\INSIDE.TXT ............................08/02/88 10:00:00       7",
                      "    C:\\LOCKED\\RO.TXT ................................08/03/88 10:00:00       8",
                      "    C:\\ARCH\\A.TXT ...................................08/04/88 10:00:00       9",
                      "    C:\\KERNEL.SYS ...................................08/05/88 10:00:00      10",
                      "    C:\\SYSDIR\\S.TXT .................................08/06/88 10:00:00      12",
                      blank_line,
                      "     Total Space Occupied (6 files) ..................................     146",
                  }));
    EXPECT_EQ(fake_open_searches(), 0);
}

// A directory that cannot be listed and one whose listing ends at its
// second entry, with the host's reasons (0: the directory may not be read,
// and the second search simply had nothing more to give): the report is the
// same whatever the reasons.
run_result run_on_closed_and_cut_tree(int closed_reason, int cut_reason)
{
    fake_reset();
    fake_directory("C:\\WORK");
    fake_directory("C:\\WORK\\CLOSED");
    fake_file("C:\\WORK\\CLOSED\\NEVER.TXT", "1988-08-02 10:00:00", 1);
    fake_unreadable("C:\\WORK\\CLOSED", closed_reason);
    fake_directory("C:\\WORK\\CUT");
    fake_file("C:\\WORK\\CUT\\SEEN.TXT", "1988-08-02 10:00:00", 2);
    fake_file("C:\\WORK\\CUT\\LOST.TXT", "1988-08-02 10:00:00", 3);
    fake_file("C:\\WORK\\CUT\\AFTER.TXT", "1988-08-02 10:00:00", 4);
    // The listing of CUT breaks off here, so AFTER.TXT is not reached either. LAST.TXT must still
    // appear, since the walk returns to C:\WORK after both failures: 2 + 5 = 7 in two files.
    fake_fails_at("C:\\WORK\\CUT\\LOST.TXT", cut_reason);
    fake_file("C:\\WORK\\LAST.TXT", "1988-08-02 10:00:00", 5);

    // The report is checked here for any pair of reasons, which leaves the callers to compare
    // standard error and the status.
    run_result result = run_program({"C:\\WORK"});
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK") +
                  padded("no files found in the directory C:\\WORK\\CLOSED\\*.*") +
                  lines({
                      "    C:\\WORK\\CUT\\SEEN.TXT ............................08/02/88 10:00:00       2",
                      "    C:\\WORK\\LAST.TXT ................................08/02/88 10:00:00       5",
                      blank_line,
                      "     Total Space Occupied (2 files) ..................................       7",
                  }));
    EXPECT_EQ(fake_open_searches(), 0);
    return result;
}

TEST_F(walk, a_failed_search_below_the_top_is_a_line_and_the_walk_goes_on)
{
    // With reason 0 the listing of CUT seems to end normally and is not mentioned on standard
    // error; the status 3 comes from CLOSED alone.
    run_result result = run_on_closed_and_cut_tree(0, 0);
    EXPECT_EQ(result.errors, "morvelis: could not read C:\\WORK\\CLOSED\\*.*: permission denied\n");
    EXPECT_EQ(result.status, 3);
}

// The same tree, but the host fails to give entries that are there: the
// report is the same, standard error names each search and its reason, and
// the status says the report is incomplete.
TEST_F(walk, a_host_failure_is_said_on_standard_error_and_ends_with_status_3)
{
    run_result result = run_on_closed_and_cut_tree(12, 5);
    // The two failures are worded differently: a search that could not start names its pattern,
    // while one that broke off names the directory it was listing.
    EXPECT_EQ(result.errors,
              "morvelis: could not read C:\\WORK\\CLOSED\\*.*: fake failure 12\n"
              "morvelis: could not read to its end C:\\WORK\\CUT\\: fake failure 5\n");
    EXPECT_EQ(result.status, 3);

    // The next run starts complete again.
    fake_reset();
    // The file alone is enough to make C:\WORK exist; a missing start would give status 3 here and
    // hide whether the earlier failure had carried over.
    fake_file("C:\\WORK\\ONE.TXT", "1988-08-02 10:00:00", 1);
    EXPECT_EQ(run_program({"C:\\WORK"}).status, 0);
}

TEST_F(walk, a_failed_top_level_search_by_the_host_ends_with_status_3)
{
    fake_reset();
    fake_directory("C:\\WORK");
    fake_file("C:\\WORK\\ONE.TXT", "1988-08-02 10:00:00", 1);
    fake_unreadable("C:\\WORK", 24);
    run_result result = run_program({"C:\\WORK"});
    // C:\WORK holds a file, so this line comes from the failed search and not from an empty
    // directory. At the top such a failure ends the report without totals, whereas below the top
    // the walk goes on.
    EXPECT_EQ(result.output, header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK") +
                                 padded("no files found in the directory C:\\WORK\\*.*"));
    EXPECT_EQ(result.errors, "morvelis: could not read C:\\WORK\\*.*: fake failure 24\n");
    EXPECT_EQ(result.status, 3);
}

// The status rules in one table: 0 only when every directory under the
// path was read to its end and entered, whatever the report shows; each
// directory left out is one line on standard error, its name masked as the
// report's line masks it.
TEST_F(walk, ends_with_status_0_only_when_every_directory_was_read_and_entered)
{
    // The newline and both escape characters each become one question mark, while the printable
    // rest of the sequences, such as [31m, stays as it is.
    const std::string evil = "C:\\WORK\\D\n\x1b[31mEVIL\x1b[0m";
    const std::string evil_shown = "C:\\WORK\\D??[31mEVIL?[0m\\*.*";
    struct {
        const char *what;
        std::vector<std::string> arguments;
        std::string unreadable;  // a directory below C:\WORK that may not be read, or none
        int error;               // its search's error (0: not allowed)
        int status;
        std::string errors;
    } cases[] = {
        {"whole", {"C:\\WORK"}, "", 0, 0, ""},
        {"nothing at or after the date", {"C:\\WORK", "1/1/99"}, "", 0, 0, ""},
        {"a wildcard that matches nothing", {"C:\\WORK\\*.XYZ"}, "", 0, 0, ""},
        {"a directory not to be read", {"C:\\WORK"}, "C:\\WORK\\SUB", 0, 3,
         "morvelis: could not read C:\\WORK\\SUB\\*.*: permission denied\n"},
        {"even where no file of it would be selected", {"C:\\WORK", "1/1/99"}, "C:\\WORK\\SUB", 0, 3,
         "morvelis: could not read C:\\WORK\\SUB\\*.*: permission denied\n"},
        {"gone since its parent was listed", {"C:\\WORK"}, "C:\\WORK\\SUB", search_no_directory, 3,
         "morvelis: could not read C:\\WORK\\SUB\\*.*: no such directory\n"},
        {"a host failure", {"C:\\WORK"}, "C:\\WORK\\SUB", 5, 3,
         "morvelis: could not read C:\\WORK\\SUB\\*.*: fake failure 5\n"},
        {"control characters in its name", {"C:\\WORK"}, evil, 0, 3,
         "morvelis: could not read " + evil_shown + ": permission denied\n"},
    };
    for (const auto &c : cases) {
        fake_reset();
        fake_file("C:\\WORK\\A.TXT", "1988-08-02 10:00:00", 1);
        fake_file("C:\\WORK\\SUB\\B.TXT", "1988-08-02 10:00:00", 2);
        // An empty directory that can be read adds no line, so this one can stand in the tree of
        // each case; only the last case closes it.
        fake_directory(evil.c_str());
        if (!c.unreadable.empty())
            fake_unreadable(c.unreadable.c_str(), c.error);
        run_result result = run_program(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(result.errors, c.errors) << c.what;
        // The report's own line names the same directory.
        if (c.status != 0) {
            // Takes the searched pattern out of the message: what follows the fixed start, up to
            // the last colon with a blank after it, which stands before the reason. "could not
            // read C:\WORK\SUB\*.*: fake failure 5" leaves C:\WORK\SUB\*.* because the drive's
            // colon has no blank after it.
            std::string named = c.errors.substr(std::string("morvelis: could not read ").size());
            named = named.substr(0, named.rfind(": "));
            // The closing blank is the line's padding; it keeps a longer name with the same
            // beginning from matching.
            EXPECT_NE(result.output.find("no files found in the directory " + named + " "),
                      std::string::npos)
                << c.what << "\n" << result.output;
        }
        // Checked in each round, before the next one resets the volume, so that a search left open
        // is noticed in the case that left it.
        EXPECT_EQ(fake_open_searches(), 0);
    }
}

TEST_F(walk, selects_from_the_threshold_minute_whatever_the_seconds)
{
    fake_reset();
    // The sizes are powers of two, so the total alone tells which files were selected: 182 = 2 + 4
    // + 16 + 32 + 128, which leaves out 1, 8 and 64.
    fake_file("C:\\T\\BEFORE", "1988-08-29 09:59:58", 1);
    fake_file("C:\\T\\ATMINUTE", "1988-08-29 10:00:58", 2);
    fake_file("C:\\T\\LATER", "1988-08-29 11:00:00", 4);
    fake_file("C:\\T\\DAYSTART", "1988-08-29 00:00:00", 8);
    // Date and time count as one moment. Midnight of the next day passes although 00:00 is below
    // 10:00, and 1 September passes although its day is below 29; DAYSTART has the right day and
    // fails on its time.
    fake_file("C:\\T\\NEXTDAY", "1988-08-30 00:00:00", 16);
    fake_file("C:\\T\\NEXTMON", "1988-09-01 00:00:00", 32);
    // The year decides before month and day: 31 December 1987 is out, and 1 January 1989 is in.
    fake_file("C:\\T\\LASTYEAR", "1987-12-31 23:59:58", 64);
    fake_file("C:\\T\\NEXTYEAR", "1989-01-01 00:00:00", 128);

    run_result result = run_program({"C:\\T", date_argument("8/29/88", "29/8/88"), "10:00"});
    const std::string totals = "     Total Space Occupied (5 files) ..................................     182";
    EXPECT_NE(result.output.find("C:\\T\\ATMINUTE "), std::string::npos);
    EXPECT_EQ(result.output.find("BEFORE"), std::string::npos);
    EXPECT_EQ(result.output.find("DAYSTART"), std::string::npos);
    EXPECT_EQ(result.output.find("LASTYEAR"), std::string::npos);
    EXPECT_NE(result.output.find(totals + "\n"), std::string::npos) << result.output;
}

// A UTF-8 character of 2, 3 or 4 bytes that the date at column 53 would cut
// shows as blanks before it, so that the report stays valid UTF-8; bytes
// that are no whole character stay as they are.
TEST_F(walk, never_cuts_a_utf8_character_at_the_date)
{
    struct utf8_case {
        const char *character;
        int before;          // of its bytes, how many lie before column 53
        bool whole;          // a whole UTF-8 character
        const char *after;   // the rest of the name
    };
    // In the rows marked false the bytes before column 53 stay visible and the date covers the
    // rest. Where the letter A follows an escape the literal is split in two, because A would
    // otherwise be read as one more hexadecimal digit.
    const utf8_case cases[] = {
        {"\xC3\xA9", 1, true, "TAIL"},                 // e acute
        {"\xE2\x82\xAC", 1, true, "TAIL"},             // the euro sign
        {"\xE2\x82\xAC", 2, true, "TAIL"},
        {"\xF0\x9F\x98\x80", 1, true, "TAIL"},         // an emoji
        {"\xF0\x9F\x98\x80", 2, true, "TAIL"},
        {"\xF0\x9F\x98\x80", 3, true, "TAIL"},
        {"\xC3\xA9", 2, true, "TAIL"},                 // ends at column 52: nothing cut
        {"\xC3" "A", 1, false, "TAIL"},                // a lead byte alone
        {"\xE2\x82" "A", 2, false, "TAIL"},            // one continuation byte short
        {"\x82\x82", 1, false, "TAIL"},                // continuation bytes alone
        {"\xC3\xA9", 1, true, ""},                     // the name's last character
        {"\xE2\x82\xAC", 2, true, ""},
        {"\xF0\x9F\x98\x80", 3, true, ""},
        {"\xE2\x82", 1, false, ""},                    // the name ends inside it
    };
    for (const utf8_case &c : cases) {
        fake_reset();
        // C:\T\ takes columns 4 to 8; the name starts at column 9.
        std::string filler(static_cast<std::size_t>(53 - c.before - 9), 'x');
        // With one byte before column 53 the filler is 43 long and takes columns 9 to 51, so the
        // character starts at 52; with three bytes before it the filler is 41 long and the
        // character starts at 50.
        std::string name = filler + c.character + c.after;
        fake_file(("C:\\T\\" + name).c_str(), "1988-08-29 10:00:00", 1);
        std::string shown = "    C:\\T\\" + filler;
        std::string character = c.character;
        std::string visible = character.substr(0, static_cast<std::size_t>(c.before));
        std::size_t length = character.size();
        // A character is cut only if some of its bytes lie at column 53 or later. The euro sign
        // with 2 of 3 bytes before it turns into two blanks at columns 51 and 52; the e acute with
        // 2 of 2 before it stays whole.
        bool cut = c.whole && static_cast<std::size_t>(c.before) < length;
        shown += cut ? std::string(visible.size(), ' ') : visible;
        run_result result = run_program({"C:\\T"});
        // The shown part is 53 characters long in each row, 9 + filler + bytes before, so the date
        // follows it with no dots or blank between.
        EXPECT_EQ(result.output, header("Ulsa details (>= 01/01/80 00:00) for C:\\T") +
                                     lines({shown + "08/29/88 10:00:00       1", blank_line,
                                            "     Total Space Occupied (1 files) ..................................       1"}))
            << c.before << " byte(s) of a character of " << length;
    }
}

// In a code page (MS-DOS's 437, a Windows ANSI page) the same bytes are
// characters of their own, each one column wide: none is blanked.
TEST_F(walk, cuts_a_code_page_name_at_the_date_as_it_is)
{
    fake_reset();
    fake_names_are_utf8(false);
    // C:\T\ takes columns 4 to 8; the name starts at column 9, its 0xE2
    // at column 52 and its 0x82 0xAC after it.
    std::string filler(43, 'x');
    // These are the bytes of the euro sign row with one byte before column 53, where UTF-8 names
    // show a blank at column 52. Here 0xE2 stays there and the date covers the other two.
    fake_file(("C:\\T\\" + filler + "\xE2\x82\xAC" + "TAIL").c_str(), "1988-08-29 10:00:00", 1);
    run_result result = run_program({"C:\\T"});
    EXPECT_EQ(result.output, header("Ulsa details (>= 01/01/80 00:00) for C:\\T") +
                                 lines({"    C:\\T\\" + filler + "\xE2" + "08/29/88 10:00:00       1",
                                        blank_line,
                                        "     Total Space Occupied (1 files) ..................................       1"}));
}

TEST_F(walk, keeps_its_columns_for_deep_long_and_late_entries)
{
    fake_reset();
    // The year is shown as the years since 1900, so 2001 gives 101 and a date of nine characters.
    // It fills columns 53 to 61, and the time at column 62 follows without a blank.
    fake_file("C:\\A\\B\\C\\X", "2001-02-03 04:05:06", 1);
    fake_file("C:\\A\\THIS_IS_A_DIRECTORY_NAME_THAT_IS_LONG\\FILE.TXT", "1988-08-29 10:00:58",
              3221225472LL);

    run_result result = run_program({"C:\\"});
    // The dots start further right in deeper directories: for C:\A\B\C they start at column 17,
    // which leaves three blanks after the X at column 13. The long path has no dots at all and is
    // covered by the date from column 53, after FILE.T.
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/80 00:00) for C:\\") +
                  lines({
                      "    C:\\A\\B\\C\\X   ....................................02/03/10104:05:06       1",
                      "    C:\\A\\THIS_IS_A_DIRECTORY_NAME_THAT_IS_LONG\\FILE.T08/29/88 10:00:583221225472",
                      blank_line,
                      "     Total Space Occupied (2 files) ..................................3221225473",
                  }));
}

// Three files of 4 EiB and one of the largest size add up past 64 bits.
TEST_F(walk, totals_are_exact_past_64_bits)
{
    fake_reset();
    fake_file("C:\\T\\A", "1988-08-29 10:00:00", std::int64_t{1} << 62);
    fake_file("C:\\T\\B", "1988-08-29 10:00:00", std::int64_t{1} << 62);
    fake_file("C:\\T\\C", "1988-08-29 10:00:00", std::int64_t{1} << 62);
    // 3 * 2^62 + 2^63 - 1 = 23058430092136939519, which is above 2^64 = 18446744073709551616. An
    // unsigned 64-bit sum would wrap to 4611686018427387903, and a signed one would overflow at
    // the second file already.
    fake_file("C:\\T\\D", "1988-08-29 10:00:00", INT64_MAX);

    run_result result = run_program({"C:\\T"});
    // Sizes of 19 digits and a total of 20 lengthen their lines and keep each digit.
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/80 00:00) for C:\\T") +
                  lines({
                      "    C:\\T\\A ..........................................08/29/88 10:00:004611686018427387904",
                      "    C:\\T\\B ..........................................08/29/88 10:00:004611686018427387904",
                      "    C:\\T\\C ..........................................08/29/88 10:00:004611686018427387904",
                      "    C:\\T\\D ..........................................08/29/88 10:00:009223372036854775807",
                      blank_line,
                      "     Total Space Occupied (4 files) ..................................23058430092136939519",
                  }));
    EXPECT_EQ(result.status, 0);
}

TEST_F(walk, a_path_too_long_to_search_is_a_line_and_never_searched_cut)
{
    fake_reset();
    // 2 + 6 * 12 + 3 = 77 characters: the directory fits, its pattern does not.
    std::string deep = "C:";
    for (int level = 0; level < 6; ++level)
        deep += "\\DIRECTORY" + std::to_string(level) + "X";
    deep += "\\AB";
    fake_file((deep + "\\HIDDEN.TXT").c_str(), "1988-08-02 10:00:00", 1);
    // The parent has 74 characters and its pattern 78, within the longest pattern of 79, so it is
    // searched and its other file is reported. The pattern for AB would need 77 + 4 = 81.
    std::string parent = deep.substr(0, deep.rfind('\\'));
    fake_file((parent + "\\SHOWN_WITH_A_LONG_NAME.TEXT").c_str(), "1988-08-02 10:00:00", 2);
    fake_file("C:\\AFTER.TXT", "1988-08-02 10:00:00", 4);

    run_result result = run_program({"C:\\"});
    EXPECT_EQ(result.errors, "morvelis: could not read " + deep + ": path too long\n");
    EXPECT_EQ(result.status, 3);
    std::string shown = parent.substr(0, 49);  // the columns show no more
    // The line for the long path is 15 + 77 = 92 columns wide and is printed whole. The walk then
    // goes on with the parent's next entry; HIDDEN.TXT is not counted, so the total is 2 + 4 = 6.
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/80 00:00) for C:\\") +
                  padded("path too long: " + deep) +
                  lines({
                      "    " + shown + "08/02/88 10:00:00       2",
                      "    C:\\AFTER.TXT ....................................08/02/88 10:00:00       4",
                      blank_line,
                      "     Total Space Occupied (2 files) ..................................       6",
                  }));

    // At the top the same line ends the report, as a failed search does.
    std::string top = "C:\\" + std::string(63, 'D') + "\\NAMENAME.EXT";
    // The argument has 3 + 63 + 13 = 79 characters and would just fit by itself, but the four of
    // \*.* bring its pattern to 83.
    result = run_program({top.c_str()});
    EXPECT_EQ(result.output, header("Ulsa details (>= 01/01/80 00:00) for " + top) +
                                 padded("path too long: " + top));
    EXPECT_EQ(result.errors, "morvelis: could not read " + top + ": path too long\n");
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(fake_open_searches(), 0);
}

TEST_F(walk, a_name_too_long_for_the_path_buffer_is_named_whole)
{
    fake_reset();
    std::string name(200, 'N');
    fake_directory(("C:\\W\\" + name).c_str());
    fake_file(("C:\\W\\" + name + "\\F").c_str(), "1988-08-02 10:00:00", 1);
    run_result result = run_program({"C:\\W"});
    // The newline directly after the name means that nothing was cut and no padding was added: the
    // line is 15 + 5 + 200 = 220 columns long.
    EXPECT_NE(result.output.find("path too long: C:\\W\\" + name + "\n"), std::string::npos)
        << result.output;
    // The search of C:\W itself succeeded, so totals still close the report; the file inside the
    // long directory is not counted.
    EXPECT_NE(result.output.find("(0 files)"), std::string::npos);
    EXPECT_EQ(result.errors, "morvelis: could not read C:\\W\\" + name + ": path too long\n");
    EXPECT_EQ(result.status, 3);
}

TEST_F(walk, enters_and_shows_names_with_control_characters_as_question_marks)
{
    work_with_a_readme();
    fake_directory("C:\\WORK\\NEW\nLINE");
    // Masking concerns the output alone. The walk has to search with the real newline in the
    // directory's name, or this file's 7 bytes would be missing from 1200 + 7 + 8 = 1215.
    fake_file("C:\\WORK\\NEW\nLINE\\IN\rSIDE", "1988-08-02 00:00:00", 7);
    // The literal is split after the escape character because D and E are hexadecimal digits and
    // would be read as part of it.
    fake_file("C:\\WORK\\TAB\tESC\x1b" "DEL\x7f", "1988-08-03 00:00:00", 8);
    run_result result = run_program({"C:\\WORK"});
    EXPECT_EQ(result.output,
              header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK") +
                  file_line("    C:\\WORK\\README.TXT ..............................08/01/88 00:00:00    1200") +
                  file_line("    C:\\WORK\\NEW?LINE\\IN?SIDE ........................08/02/88 00:00:00       7") +
                  file_line("    C:\\WORK\\TAB?ESC?DEL? ............................08/03/88 00:00:00       8") +
                  totals("     Total Space Occupied (3 files) ..................................    1215"));
}

TEST_F(walk, passes_bytes_that_are_not_utf8_through_unchanged)
{
    work_with_a_readme();
    fake_file("C:\\WORK\\\xff\xfe.\x80", "1988-08-02 00:00:00", 3);
    run_result result = run_program({"C:\\WORK\\"});
    // Bytes from 0x80 up are not control characters, so they are not masked even where they form
    // no UTF-8 character. The name ends well before column 53, so the date cuts nothing, and the
    // blank after it shows that no byte was added.
    EXPECT_NE(result.output.find("    C:\\WORK\\\xff\xfe.\x80 "), std::string::npos) << result.output;
}

}  // namespace
