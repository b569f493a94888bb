/*
 * Runs the whole program against the fake volume and checks how its date and time arguments become
 * the moment shown in the report's header, or which message refuses them. Each run goes through
 * run_program, and moment_or_message reduces its output to a short string that can be compared
 * with a table entry. Since the two programs read the same date text in different orders,
 * expectations are chosen by date_order. The fixture resets the fake volume before each test, so a
 * date set with fake_today has to be set inside the test that needs it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/fake/fake_volume.h"
#include "report/date_order.h"
#include "tests/capture.h"
#include "tests/report_text.h"

namespace {

// What a run prints after the banner: a message, or the header's first line.
struct threshold_case {
    // Both programs get this same text: 2/29/88 is 29 February to one, and day 2 of month 29 to
    // the other, which therefore complains about the month.
    const char *date;
    const char *time;   // null: no third argument
    const char *us;     // what morvelis-us prints
    const char *eu;     // what morvelis-eu prints
};

// The rows pin down the order of the checks: 13/32/89 is refused for its month before its day is
// considered, and 29 February gets as far as the leap year message while 30 February is an invalid
// day. Blanks or a sign may stand before a number, but a blank after it, as in "1 /1/88", breaks
// the form, and text after the year is ignored. Numbers too long for 64 bits are shown digit for
// digit, without leading zeros.
const threshold_case cases[] = {
    {"2/29/88", nullptr, "header 02/29/88 00:00", "month should be 1 thru 12: 29"},
    {"2/29/89", nullptr, "not a leap year: 89", "month should be 1 thru 12: 29"},
    {"2/29/00", nullptr, "not a leap year:  0", "month should be 1 thru 12: 29"},
    {"29/2/00", nullptr, "month should be 1 thru 12: 29", "not a leap year:  0"},
    {"4/31/88", nullptr, "invalid day: 31 (month= 4)", "month should be 1 thru 12: 31"},
    {"31/4/88", nullptr, "month should be 1 thru 12: 31", "invalid day: 31 (month= 4)"},
    {"2/30/88", nullptr, "invalid day: 30 (month= 2)", "month should be 1 thru 12: 30"},
    {"7/31/88", nullptr, "header 07/31/88 00:00", "month should be 1 thru 12: 31"},
    {"12/31/88", nullptr, "header 12/31/88 00:00", "month should be 1 thru 12: 31"},
    {"13/1/88", nullptr, "month should be 1 thru 12: 13", "header 13/01/88 00:00"},
    {"0/1/88", nullptr, "month should be 1 thru 12: 0", "invalid day: 0 (month= 1)"},
    {"1/0/88", nullptr, "invalid day: 0 (month= 1)", "month should be 1 thru 12: 0"},
    {"1/32/88", nullptr, "invalid day: 32 (month= 1)", "month should be 1 thru 12: 32"},
    {"13/32/89", nullptr, "month should be 1 thru 12: 13", "month should be 1 thru 12: 32"},
    {"12/25", nullptr, "date should be entered as 'mm/dd/yy': 12/25",
     "date should be entered as 'dd/mm/yy': 12/25"},
    {"12/25/88abc", nullptr, "header 12/25/88 00:00", "month should be 1 thru 12: 25"},
    {"1 /1/88", nullptr, "date should be entered as 'mm/dd/yy': 1 /1/88",
     "date should be entered as 'dd/mm/yy': 1 /1/88"},
    {"0x1/1/88", nullptr, "date should be entered as 'mm/dd/yy': 0x1/1/88",
     "date should be entered as 'dd/mm/yy': 0x1/1/88"},
    {"", nullptr, "date should be entered as 'mm/dd/yy': ", "date should be entered as 'dd/mm/yy': "},
    {" 1/ 1/ 88", nullptr, "header 01/01/88 00:00", "header 01/01/88 00:00"},
    {"+8/+1/+88", nullptr, "header 08/01/88 00:00", "header 08/01/88 00:00"},
    {"+8/+2/+88", nullptr, "header 08/02/88 00:00", "header 08/02/88 00:00"},
    {"1/1/88/", nullptr, "header 01/01/88 00:00", "header 01/01/88 00:00"},
    {"1/1/1988", nullptr, "header 01/01/1988 00:00", "header 01/01/1988 00:00"},
    {"1/1/-1", nullptr, "header 01/01/-1 00:00", "header 01/01/-1 00:00"},
    {"-1/1/88", nullptr, "month should be 1 thru 12: -1", "invalid day: -1 (month= 1)"},
    {"65537/1/88", nullptr, "month should be 1 thru 12: 65537", "invalid day: 65537 (month= 1)"},
    {"-65535/1/88", nullptr, "month should be 1 thru 12: -65535", "invalid day: -65535 (month= 1)"},
    {"1/1/99999999999999999999", nullptr, "header 01/01/99999999999999999999 00:00",
     "header 01/01/99999999999999999999 00:00"},
    {"1/1/999999999999999999", nullptr, "header 01/01/999999999999999999 00:00",
     "header 01/01/999999999999999999 00:00"},
    {"1/1/9223372036854775808", nullptr, "header 01/01/9223372036854775808 00:00",
     "header 01/01/9223372036854775808 00:00"},
    {"-000099999999999999999999/1/88", nullptr, "month should be 1 thru 12: -99999999999999999999",
     "invalid day: -99999999999999999999 (month= 1)"},
    {"1/99999999999999999999/88", nullptr, "invalid day: 99999999999999999999 (month= 1)",
     "month should be 1 thru 12: 99999999999999999999"},
    {"2/29/99999999999999999996", nullptr, "not a leap year: 99999999999999999996",
     "month should be 1 thru 12: 29"},
    {"1/1/88", "24:00", "invalid time (24-hour clock): 24:00", "invalid time (24-hour clock): 24:00"},
    {"1/1/88", "12:60", "invalid time (24-hour clock): 12:60", "invalid time (24-hour clock): 12:60"},
    {"1/1/88", "-1:00", "invalid time (24-hour clock): -1:00", "invalid time (24-hour clock): -1:00"},
    {"1/1/88", "9", "time should be entered as 'hh:mn' (24-hour clock): 9",
     "time should be entered as 'hh:mn' (24-hour clock): 9"},
    {"1/1/88", "23:59", "header 01/01/88 23:59", "header 01/01/88 23:59"},
    {"1/1/88", " 7: 5junk", "header 01/01/88 07:05", "header 01/01/88 07:05"},
    {"today", "14:30", "header 08/29/88 00:00", "header 29/08/88 00:00"},
    {"TODAY", "junk", "header 08/29/88 00:00", "header 29/08/88 00:00"},
    {"Today", nullptr, "header 08/29/88 00:00", "header 29/08/88 00:00"},
    {"todays", nullptr, "date should be entered as 'mm/dd/yy': todays",
     "date should be entered as 'dd/mm/yy': todays"},
};

// All that a run prints after the banner, with a header shortened to its
// moment: "header 08/29/88 00:00".
std::string moment_or_message(const run_result &result)
{
    const std::string prefix = "Ulsa details (>= ";
    // Output without the header's opening is returned whole, so a message matches its table entry
    // only if the run printed nothing else.
    if (result.output.compare(0, prefix.size(), prefix) != 0)
        return result.output;
    std::size_t end = result.output.find(") for C:\\WORK\n");
    EXPECT_NE(end, std::string::npos) << result.output;
    // Only the text between the prefix and the closing parenthesis is kept; the rest of the report
    // is dropped. If that end was not found, the expectation above has failed without stopping the
    // test, and the huge count makes substr return the remaining text instead of throwing.
    return "header " + result.output.substr(prefix.size(), end - prefix.size());
}

class threshold : public testing::Test {
protected:
    void SetUp() override
    {
        fake_reset();
        // The directory is added after the reset, and the runs below name it as their first
        // argument.
        fake_directory("C:\\WORK");
    }
};

// Numbers must not wrap: 65537 and -65535 would both become 1 in 16 bits and pass as a month, so
// their rows expect a refusal that shows the full value. With "today" the time stays 00:00 and the
// third argument is not checked, which is why "junk" is accepted there.
TEST_F(threshold, answers_each_date_and_time_with_its_header_or_first_failing_check)
{
    for (const threshold_case &c : cases) {
        // A null time must shorten the argument list, because the number of arguments decides
        // whether a time is read.
        run_result result = c.time == nullptr ? run_program({"C:\\WORK", c.date})
                                              : run_program({"C:\\WORK", c.date, c.time});
        const std::string expected = date_order == month_first ? c.us : c.eu;
        EXPECT_EQ(moment_or_message(result), expected) << c.date << " " << (c.time ? c.time : "");
        // The status follows from the expected text: 0 where it begins with the 7 characters
        // "header ", and 1 for a message.
        EXPECT_EQ(result.status, expected.compare(0, 7, "header ") == 0 ? 0 : 1) << c.date;
    }
}

// Day 31 of every month, and day 30 of every month: the months of 31 days
// are January, March, May, July, August, October and December.
TEST_F(threshold, takes_the_last_day_of_each_month_and_no_later)
{
    // Indexed by the month itself, so entry 0 is only a filler.
    const bool has_31[13] = {false, true, false, true, false, true, false,
                             true, true, false, true, false, true};
    for (int month = 1; month <= 12; ++month) {
        for (int day : {30, 31}) {
            std::string us = std::to_string(month) + "/" + std::to_string(day) + "/88";
            std::string eu = std::to_string(day) + "/" + std::to_string(month) + "/88";
            run_result result = run_program({"C:\\WORK", (date_order == month_first ? us : eu).c_str()});
            // Day 30 fails in February alone, while day 31 follows the table. April therefore
            // accepts 30 and refuses 31, and February refuses both.
            bool valid = day == 30 ? month != 2 : has_31[month];
            char shown[16];
            std::snprintf(shown, sizeof shown, "%02d/%02d/88", date_order == month_first ? month : day,
                          date_order == month_first ? day : month);
            char refused[40];
            // The month is padded to two places, giving "(month= 4)" for April and "(month=12)"
            // for December.
            std::snprintf(refused, sizeof refused, "invalid day: %d (month=%2d)", day, month);
            EXPECT_EQ(moment_or_message(result), valid ? "header " + std::string(shown) + " 00:00" : refused)
                << us;
        }
    }
}

TEST_F(threshold, reads_no_time_beyond_three_arguments)
{
    // With three arguments 25:00 would be refused as a time; the fourth makes the run skip it and
    // keep midnight.
    run_result result = run_program({"C:\\WORK", "1/1/88", "25:00", "extra"});
    EXPECT_EQ(moment_or_message(result), "header 01/01/88 00:00");
    EXPECT_EQ(result.status, 0);
}

TEST_F(threshold, shows_a_year_after_1999_in_three_digits_for_today)
{
    // Today's year is shown as the count from 1900, so 2001 comes out as 101 and is not cut to two
    // digits.
    fake_today(2001, 2, 3);
    EXPECT_EQ(moment_or_message(run_program({"C:\\WORK", "today"})),
              date_order == month_first ? "header 02/03/101 00:00" : "header 03/02/101 00:00");
}

TEST_F(threshold, defaults_to_the_first_dos_moment_and_pads_its_header)
{
    run_result result = run_program({"C:\\WORK"});
    // The 79 characters are the header's 78, its own newline included, plus the newline that ends
    // the filler. Day and month are both 01, so the text is the same in either date order.
    EXPECT_EQ(result.output.substr(0, 79), header("Ulsa details (>= 01/01/80 00:00) for C:\\WORK"));
}

}  // namespace
