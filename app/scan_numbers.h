// Reading the numbers of the date and time arguments, and showing them as
// they were typed.
#pragma once

#include <cstddef>

// A number of the command line. `value` is held at the largest magnitude a
// long long holds, keeping its sign, so that a number too large never
// overflows; its digits as typed stay in the argument for the messages and
// the header.
struct typed_number {
    long long value;
    const char *digits;  // the significant digits in the argument; null where not typed
    std::size_t length;  // how many
};

// A number that was not typed, such as a default or today's date.
typed_number known_number(long long value);

// Reads up to `wanted` numbers from `text`, separated by `separator`, as the
// scanf pattern "%d/%d/%d" (or "%d:%d") would: each number may follow white
// space and carry a sign, each separator must follow its number directly,
// and whatever follows the last number is ignored. Returns how many numbers
// were read.
int scan_numbers(const char *text, char separator, int wanted, typed_number *numbers);

// The 16-bit unsigned value that the checks and the comparison use: a number
// beyond 16 bits becomes 65535, a negative one wraps, and one too negative to
// wrap into a large value becomes 32768, so that none turns into a small one.
unsigned short to_unsigned16(long long value);

// A number as printf's "%0*lld" (`zero_pad`) or "%*lld" shows its value,
// except that one too large for a long long shows every digit typed.
// The text is `head` followed by the `tail_length` bytes at `tail`, which
// are the typed digits where the value does not hold them.
struct number_text {
    char head[24];
    int head_length;
    const char *tail;
    int tail_length;
};
void show_number(const typed_number &number, int width, bool zero_pad, number_text *out);
