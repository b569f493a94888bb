#include "platform/posix/tz_string.h"

#include "platform/posix/civil_time.h"

namespace {

// The day of a change: Jn (1-365, February 29 never counted), n (0-365)
// or Mm.w.d (weekday d of week w of month m, week 5 the last).
struct change_rule {
    char form;  // 'J', 'n' or 'M'
    long long day, week, month;
    long long seconds;  // local time of day, -167 to 167 hours
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Three letters or more, or three or more letters, digits, '+' and '-'
// between '<' and '>'.
bool skip_name(const char **at)
{
    const char *p = *at;
    while (is_letter(*p))
        ++p;
    if (p - *at >= 3) {
        *at = p;
        return true;
    }
    p = *at;
    if (*p != '<')
        return false;
    const char *first = ++p;
    while (is_letter(*p) || is_digit(*p) || *p == '+' || *p == '-')
        ++p;
    if (*p != '>' || p - first < 3)
        return false;
    *at = p + 1;
    return true;
}

// One to three digits. More are refused, though a C library may read them:
// what is refused here is never trusted.
bool read_number(const char **at, long long *value)
{
    const char *p = *at;
    long long v = 0;
    while (is_digit(*p) && p - *at < 4)
        v = v * 10 + (*p++ - '0');
    if (p == *at || p - *at > 3)
        return false;
    *value = v;
    *at = p;
    return true;
}

// [+|-]hh[:mm[:ss]], signed as written.
bool read_clock(const char **at, long long most_hours, long long *seconds)
{
    const char *p = *at;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    long long hours = 0, minutes = 0, rest = 0;
    if (!read_number(&p, &hours) || hours > most_hours)
        return false;
    if (*p == ':') {
        ++p;
        if (!read_number(&p, &minutes) || minutes > 59)
            return false;
        if (*p == ':') {
            ++p;
            if (!read_number(&p, &rest) || rest > 59)
                return false;
        }
    }
    long long magnitude = hours * 3600 + minutes * 60 + rest;
    *seconds = negative ? -magnitude : magnitude;
    *at = p;
    return true;
}

bool read_rule(const char **at, change_rule *rule)
{
    const char *p = *at;
    long long a = 0, b = 0, c = 0;
    if (*p == 'J') {
        ++p;
        if (!read_number(&p, &a) || a < 1 || a > 365)
            return false;
        *rule = {'J', a, 0, 0, 7200};
    } else if (is_digit(*p)) {
        if (!read_number(&p, &a) || a > 365)
            return false;
        *rule = {'n', a, 0, 0, 7200};
    } else if (*p == 'M') {
        ++p;
        if (!read_number(&p, &a) || a < 1 || a > 12 || *p++ != '.' || !read_number(&p, &b) ||
            b < 1 || b > 5 || *p++ != '.' || !read_number(&p, &c) || c > 6)
            return false;
        *rule = {'M', c, b, a, 7200};
    } else {
        return false;
    }
    if (*p == '/') {
        ++p;
        if (!read_clock(&p, 167, &rule->seconds))
            return false;
    }
    *at = p;
    return true;
}

long long days_in_month(long long year, long long month)
{
    int m = static_cast<int>(month);
    return m == 12 ? 31 : days_from_civil(year, m + 1, 1) - days_from_civil(year, m, 1);
}

// The day of the change in `year`, in days since 1970-01-01.
long long rule_day(const change_rule &rule, long long year)
{
    long long january_first = days_from_civil(year, 1, 1);
    if (rule.form == 'J')
        return january_first + rule.day - 1 + (rule.day >= 60 && is_leap_year(year) ? 1 : 0);
    if (rule.form == 'n')
        return january_first + rule.day;
    long long first = days_from_civil(year, static_cast<int>(rule.month), 1);
    long long first_weekday = first + 4 - floor_div(first + 4, 7) * 7;  // 1970-01-01: Thursday
    long long day = first + (rule.day - first_weekday + 7) % 7;
    long long length = days_in_month(year, rule.month);
    for (long long week = 1; week < rule.week && day + 7 < first + length; ++week)
        day += 7;
    return day;
}

}  // namespace

tz_string_kind mark_tz_string_changes(const char *text, long long first_year, zone_changes *zone)
{
    const char *p = text;
    // glibc and musl both keep UTC for a string that has no standard time.
    if (!skip_name(&p) || !(*p == '+' || *p == '-' || is_digit(*p)))
        return tz_string_kind::not_a_zone;
    long long clock = 0;
    if (!read_clock(&p, 24, &clock))
        return tz_string_kind::malformed;
    // POSIX counts hours west of Greenwich; offsets here count east.
    long long standard = -clock;
    note_offset(zone, standard);
    if (*p == '\0')
        return tz_string_kind::fixed;
    if (!skip_name(&p))
        return tz_string_kind::malformed;
    long long summer = standard + 3600;
    if (*p == '+' || *p == '-' || is_digit(*p)) {
        if (!read_clock(&p, 24, &clock))
            return tz_string_kind::malformed;
        summer = -clock;
    }
    note_offset(zone, summer);
    change_rule start = {'M', 0, 2, 3, 7200};
    change_rule end = {'M', 0, 1, 11, 7200};
    tz_string_kind kind = tz_string_kind::no_rules;
    if (*p == ',' && p[1] != '\0') {
        ++p;
        if (!read_rule(&p, &start) || *p++ != ',' || !read_rule(&p, &end) || *p != '\0')
            return tz_string_kind::malformed;
        kind = tz_string_kind::rules;
    } else if (*p != '\0' && !(*p == ',' && p[1] == '\0')) {
        return tz_string_kind::malformed;
    }
    // Each change is written in the local time it leaves: standard time for
    // the start of summer time, summer time for its end.
    long long last_year = civil_from_seconds(zone_last_day * 86400).year + 1;
    for (long long year = first_year < 1978 ? 1978 : first_year; year <= last_year; ++year) {
        mark_change(zone, rule_day(start, year) * 86400 + start.seconds - standard);
        mark_change(zone, rule_day(end, year) * 86400 + end.seconds - summer);
    }
    return kind;
}
