#include "app/scan_numbers.h"

#include <climits>
#include <cstdio>

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One "%d": false, consuming nothing useful, when no digit follows.
bool scan_number(const char **text, typed_number *number)
{
    const char *at = *text;
    while (is_space(*at))
        ++at;
    bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        ++at;
    if (!is_digit(*at))
        return false;
    while (at[0] == '0' && is_digit(at[1]))
        ++at;
    number->digits = at;
    long long magnitude = 0;
    for (; is_digit(*at); ++at) {
        int digit = *at - '0';
        magnitude = magnitude > (LLONG_MAX - digit) / 10 ? LLONG_MAX : magnitude * 10 + digit;
    }
    number->length = static_cast<std::size_t>(at - number->digits);
    number->value = negative ? -magnitude : magnitude;
    *text = at;
    return true;
}

// The most digits a long long's magnitude holds in full.
constexpr std::size_t exact_digits = 18;

}  // namespace

unsigned short to_unsigned16(long long value)
{
    if (value > 0xFFFF)
        return 0xFFFF;
    if (value < -0x8000)
        return 0x8000;
    return static_cast<unsigned short>(value & 0xFFFF);
}

typed_number known_number(long long value) { return typed_number{value, nullptr, 0}; }

int scan_numbers(const char *text, char separator, int wanted, typed_number *numbers)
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

void show_number(const typed_number &number, int width, bool zero_pad, number_text *out)
{
    out->tail = "";
    out->tail_length = 0;
    // With more digits than the value holds exactly, the text is wider than
    // any width asked for here, so it needs no padding.
    if (number.digits == nullptr || number.length <= exact_digits) {
        out->head_length = std::snprintf(out->head, sizeof out->head, zero_pad ? "%0*lld" : "%*lld",
                                         width, number.value);
        return;
    }
    // The sign may stand apart from the digits, before leading zeros.
    out->head[0] = '-';
    out->head_length = number.value < 0 ? 1 : 0;
    out->tail = number.digits;
    out->tail_length = static_cast<int>(number.length);
}
