/*
 * Turns the date and time arguments into the threshold. Numbers are kept as typed for messages and
 * the header, while their 16-bit forms go into threshold and are what the range checks test. The
 * date is handled before the time, and the first failure ends the work with false. Threshold may
 * already hold rejected values by then, so a caller must not go on after false.
 */
#include "app/app.h"
#include "app/scan_numbers.h"
#include "platform/platform.h"
#include "report/date_order.h"
#include "report/output.h"
#include "report/settings.h"

namespace {

// Months 1 to 12 that have 31 days; entry 0 is never consulted.
constexpr unsigned short has_31_days[13] = {0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1};

// Ignores case by setting bit 0x20: 'T' (0x54) becomes 't' (0x74). A shorter argument stops at its
// terminator, which becomes 0x20 and matches no letter.
bool is_today(const char *text)
{
    const char *word = "today";
    for (; *word != '\0'; ++word, ++text)
        if ((*text | 0x20) != *word)
            return false;
    return *text == '\0';
}

void write_number(const typed_number &number, int width)
{
    number_text shown;
    show_number(number, width, false, &shown);
    write_output(shown.head, static_cast<std::size_t>(shown.head_length));
    write_output(shown.tail, static_cast<std::size_t>(shown.tail_length));
}

// The message `text`, the number as typed in `width` columns, and `after`.
bool fail(const char *text, const typed_number &number, int width, const char *after = "")
{
    write_text(text);
    write_number(number, width);
    write_text(after);
    return false;
}

bool fail_with(const char *message, const char *argument)
{
    write_text(message);
    write_text(argument);
    return false;
}

bool set_date(const char *argument, typed_moment *typed)
{
    typed_number numbers[3];
    // With fewer than three numbers read, the rest of the array is unset, so this return must
    // precede any use of it.
    if (scan_numbers(argument, '/', 3, numbers) < 3)
        return fail_with(date_order == month_first ? "date should be entered as 'mm/dd/yy': "
                                                   : "date should be entered as 'dd/mm/yy': ",
                         argument);
    typed->month = date_order == month_first ? numbers[0] : numbers[1];
    typed->day = date_order == month_first ? numbers[1] : numbers[0];
    typed->year = numbers[2];
    // Narrowing saturates, so month 65537 becomes 65535 and fails below instead of passing as 1.
    threshold.month = to_unsigned16(typed->month.value);
    threshold.day = to_unsigned16(typed->day.value);
    threshold.year = to_unsigned16(typed->year.value);

    unsigned month = threshold.month;
    unsigned day = threshold.day;
    if (month == 0 || month > 12)
        return fail("month should be 1 thru 12: ", typed->month, 0);
    // The month is already known to be 1 to 12, which keeps the table index in range. April 31
    // fails through the table; February 30 needs its own test, and February 29 goes on to the leap
    // year check.
    if (day == 0 || day > 31 || (day == 31 && has_31_days[month] != 1) || (day == 30 && month == 2)) {
        // The message holds two numbers, hence two calls: "invalid day: 31 (month= 4)".
        fail("invalid day: ", typed->day, 0, " (month=");
        return fail("", typed->month, 2, ")");
    }
    // Years count from 1900, so 0 is 1900, divisible by 4 yet not a leap year.
    if (month == 2 && day == 29 && (threshold.year == 0 || threshold.year % 4 != 0))
        return fail("not a leap year: ", typed->year, 2);
    return true;
}

bool set_time(const char *argument, typed_moment *typed)
{
    typed_number numbers[2];
    if (scan_numbers(argument, ':', 2, numbers) < 2)
        return fail_with("time should be entered as 'hh:mn' (24-hour clock): ", argument);
    typed->hour = numbers[0];
    typed->minute = numbers[1];
    threshold.hour = to_unsigned16(typed->hour.value);
    threshold.minute = to_unsigned16(typed->minute.value);
    // The values are unsigned, so the upper bounds also catch negatives: -1 has become 65535.
    if (threshold.hour > 23 || threshold.minute > 59)
        return fail_with("invalid time (24-hour clock): ", argument);
    return true;
}

}  // namespace

bool set_threshold(int count, const char *const *arguments, typed_moment *typed)
{
    // The hour and minute stay as the caller set them, and a time argument after "today" is not
    // read.
    if (is_today(arguments[1])) {
        int year = 0;
        int month = 0;
        int day = 0;
        system_date(&year, &month, &day);
        typed->year = known_number(year - 1900);
        typed->month = known_number(month);
        typed->day = known_number(day);
        threshold.year = to_unsigned16(typed->year.value);
        threshold.month = to_unsigned16(typed->month.value);
        threshold.day = to_unsigned16(typed->day.value);
        return true;
    }
    if (!set_date(arguments[1], typed))
        return false;
    return count != 3 || set_time(arguments[2], typed);
}
