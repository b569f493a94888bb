// Seconds since 1970-01-01 00:00:00 and the proleptic Gregorian calendar,
// both ways: from any count of seconds, from any year an int holds.
#pragma once

struct civil_time {
    long long year;
    int month, day, hour, minute, second;
};

long long floor_div(long long a, long long b);

// Days from 1970-01-01 to the given date (month 1-12, day 1-31).
long long days_from_civil(long long year, int month, int day);

civil_time civil_from_seconds(long long seconds);

bool is_leap_year(long long year);
