#include "app/scan_numbers.h"

#include <climits>

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One "%d": false, consuming nothing useful, when no digit follows.
bool scan_number(const char **text, long long *number)
{
    const char *at = *text;
    while (is_space(*at))
        ++at;
    bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        ++at;
    if (!is_digit(*at))
        return false;
    long long magnitude = 0;
    for (; is_digit(*at); ++at) {
        int digit = *at - '0';
        magnitude = magnitude > (LLONG_MAX - digit) / 10 ? LLONG_MAX : magnitude * 10 + digit;
    }
    *number = negative ? -magnitude : magnitude;
    *text = at;
    return true;
}

}  // namespace

int scan_numbers(const char *text, char separator, int wanted, long long *numbers)
{
    int read = 0;
    while (read < wanted && scan_number(&text, &numbers[read])) {
        ++read;
        if (read < wanted) {
            if (*text != separator)
                break;
            ++text;
        }
    }
    return read;
}
