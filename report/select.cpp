/*
 * Compares the date field by field from the year down, and looks at the clock only when both dates
 * are equal.
 */
#include "report/select.h"

#include "report/settings.h"

match_state match_threshold(const file_stamp &stamp)
{
    match_state state = match_older;
    if (threshold.year < stamp.year) {
        state = match_selected;
    } else if (threshold.year == stamp.year) {
        if (threshold.month < stamp.month)
            state = match_selected;
        else if (threshold.month == stamp.month) {
            if (threshold.day < stamp.day)
                state = match_selected;
            else if (threshold.day == stamp.day)
                state = match_same_day;
        }
    }
    // match_same_day never leaves this function. An equal minute counts as later: for threshold
    // 10:00, 10:00 is selected, 09:59 is older.
    if (state == match_same_day) {
        bool later = threshold.hour < stamp.hour ||
                     (threshold.hour == stamp.hour && threshold.minute <= stamp.minute);
        state = later ? match_selected : match_older;
    }
    return state;
}
