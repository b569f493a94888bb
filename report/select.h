// Deciding whether one directory entry is reported.
#pragma once

#include <cstdint>

// An entry's decoded DOS date and time.
struct file_stamp {
    unsigned year;  // years since 1900
    unsigned month;
    unsigned day;
    unsigned hour;
    unsigned minute;
    unsigned second;
};

// Inline: it runs for every entry of the walk.
inline file_stamp decode_stamp(std::uint16_t date, std::uint16_t time)
{
    file_stamp stamp;
    stamp.day = date & 0x1Fu;
    stamp.month = (date >> 5) & 0x0Fu;
    stamp.year = (date >> 9) + 80u;
    stamp.second = (time & 0x1Fu) * 2u;
    stamp.minute = (time >> 5) & 0x3Fu;
    stamp.hour = time >> 11;
    return stamp;
}

enum match_state { match_older = 0, match_selected = 1, match_same_day = 2 };

// match_selected when the stamp's year, month, day, hour and minute are at or
// after the threshold's, compared in that order; seconds never count.
match_state match_threshold(const file_stamp &stamp);
