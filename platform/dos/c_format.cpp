/*
 * Formats text as printf does, into a buffer of fixed size and without a C library. dos_vsnprintf
 * walks the format: plain characters go straight to the sink, and after a '%' read_conversion
 * fills a conversion, the value is taken from the argument list, and put_integer or put_text lays
 * it out. Every character goes through put, which stores what fits and counts the rest. Arguments
 * must be taken in the order of the format: a '*' width, a '*' precision, then the value.
 */
#include "platform/dos/c_format.h"

#include <climits>
#include <cstdint>

#include "platform/dos/c_text.h"

namespace {

// Where the text goes: as much as fits, and the count of all of it.
struct sink {
    char *out;
    std::size_t size;
    std::size_t length;
};

// The test for size 0 comes first because size - 1 would wrap around. The last byte is left free
// for the terminator, and length keeps rising once the buffer is full, since dos_vsnprintf returns
// it.
void put(sink *to, char c)
{
    if (to->size > 0 && to->length < to->size - 1)
        to->out[to->length] = c;
    ++to->length;
}

// Padding beyond the end of the buffer is still stepped through one character at a time, so that
// it is counted.
void put_many(sink *to, char c, int count)
{
    for (int i = 0; i < count; ++i)
        put(to, c);
}

struct conversion {
    bool left;      // '-'
    bool plus;      // '+'
    bool space;     // ' '
    bool zero;      // '0'
    bool alternate; // '#'
    int width;
    int precision;  // -1 when none is given
    int length;     // 0 int, 1 char, 2 short, 3 long, 4 long long, 5 intmax, 6 size, 7 ptrdiff
    char kind;
};

enum { length_int, length_char, length_short, length_long, length_long_long, length_max, length_size, length_difference };

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A width or a precision of digits; one that would overflow an int stays at
// INT_MAX, and the text it asks for is counted, never stored past `size`.
int read_count(const char **format)
{
    int value = 0;
    for (; is_digit(**format); ++*format) {
        int digit = **format - '0';
        // The limit is tested before multiplying, so the int never overflows. With a 32-bit int
        // and value 214748364, a digit 7 still fits and gives 2147483647, while an 8 makes the
        // limit 214748363 and the result INT_MAX; further digits leave it there.
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
    }
    return value;
}

// Everything between the '%' and the conversion character.
void read_conversion(const char **format, std::va_list *arguments, conversion *directive)
{
    *directive = conversion{false, false, false, false, false, 0, -1, length_int, '\0'};
    // Flags may come in any order and more than once. A leading '0' is used up here, so "%08d" has
    // the zero flag and a width of 8.
    for (;; ++*format) {
        char c = **format;
        if (c == '-')
            directive->left = true;
        else if (c == '+')
            directive->plus = true;
        else if (c == ' ')
            directive->space = true;
        else if (c == '0')
            directive->zero = true;
        else if (c == '#')
            directive->alternate = true;
        else
            break;
    }
    if (**format == '*') {
        ++*format;
        int width = va_arg(*arguments, int);
        // A negative width from the arguments is the '-' flag and its size.
        if (width < 0) {
            directive->left = true;
            // INT_MIN has no positive counterpart in an int, so the nearest width stands in for
            // it.
            width = width == INT_MIN ? INT_MAX : -width;
        }
        directive->width = width;
    } else {
        directive->width = read_count(format);
    }
    if (**format == '.') {
        ++*format;
        if (**format == '*') {
            ++*format;
            int precision = va_arg(*arguments, int);
            // A negative precision from the arguments counts as none given, unlike a negative
            // width.
            directive->precision = precision < 0 ? -1 : precision;
        } else {
            // A '.' with no digits after it reads as a precision of 0, not as none.
            directive->precision = read_count(format);
        }
    }
    switch (**format) {
    case 'h':
        ++*format;
        directive->length = length_short;
        if (**format == 'h') {
            ++*format;
            directive->length = length_char;
        }
        break;
    case 'l':
        ++*format;
        directive->length = length_long;
        if (**format == 'l') {
            ++*format;
            directive->length = length_long_long;
        }
        break;
    case 'j':
        ++*format;
        directive->length = length_max;
        break;
    case 'z':
        ++*format;
        directive->length = length_size;
        break;
    case 't':
        ++*format;
        directive->length = length_difference;
        break;
    default:
        break;
    }
    // The format is left on the conversion character, which dos_vsnprintf steps over. It may be
    // the terminator when the format ends early.
    directive->kind = **format;
}

// Takes exactly one argument, with the type the length names. Types narrower than int arrive
// promoted, so they are read as an int's width and cut back: "%hhu" with 300 gives 44.
std::uint64_t take_unsigned(std::va_list *arguments, int length)
{
    switch (length) {
    case length_char:
        return static_cast<unsigned char>(va_arg(*arguments, unsigned int));
    case length_short:
        return static_cast<unsigned short>(va_arg(*arguments, unsigned int));
    case length_long:
        return va_arg(*arguments, unsigned long);
    case length_long_long:
        return va_arg(*arguments, unsigned long long);
    case length_max:
        return va_arg(*arguments, std::uintmax_t);
    case length_size:
        return va_arg(*arguments, std::size_t);
    case length_difference:
        return static_cast<std::uint64_t>(va_arg(*arguments, std::ptrdiff_t));
    default:
        return va_arg(*arguments, unsigned int);
    }
}

// The signed counterpart of take_unsigned: the narrowing cast restores the sign, so "%hhd" with
// 200 gives -56.
std::int64_t take_signed(std::va_list *arguments, int length)
{
    switch (length) {
    case length_char:
        return static_cast<signed char>(va_arg(*arguments, int));
    case length_short:
        return static_cast<short>(va_arg(*arguments, int));
    case length_long:
        return va_arg(*arguments, long);
    case length_long_long:
        return va_arg(*arguments, long long);
    case length_max:
        return va_arg(*arguments, std::intmax_t);
    case length_size:
        // The signed type of size_t's width.
        return static_cast<std::int64_t>(static_cast<std::ptrdiff_t>(va_arg(*arguments, std::size_t)));
    case length_difference:
        return va_arg(*arguments, std::ptrdiff_t);
    default:
        return va_arg(*arguments, int);
    }
}

// One integer: sign or prefix, zeros up to the precision or the width,
// the digits, with blanks before or after to the width.
void put_integer(sink *to, const conversion &directive, std::uint64_t magnitude, char sign)
{
    unsigned base = directive.kind == 'o' ? 8 : (directive.kind == 'x' || directive.kind == 'X') ? 16 : 10;
    const char *digit_chars = directive.kind == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // The longest case is a 64-bit value in octal, which has 22 digits.
    char digits[24];
    int count = 0;
    // A precision of 0 prints no digit for the value 0.
    if (magnitude != 0 || directive.precision != 0) {
        do {
            // Digits come out lowest first and are printed from the end of the array. In the DOS
            // build these 64-bit divisions end up in the functions c_names.cpp provides.
            digits[count++] = digit_chars[magnitude % base];
            magnitude /= base;
        } while (magnitude != 0);
    }
    bool value_zero = count == 0 || (count == 1 && digits[0] == '0');

    int zeros = directive.precision > count ? directive.precision - count : 0;
    const char *prefix = "";
    // digits[count - 1] is the leading digit. With count 0, as for "%#.0o" and the value 0, the
    // added zero is the only digit printed.
    if (directive.alternate && directive.kind == 'o' && zeros == 0 && (count == 0 || digits[count - 1] != '0'))
        zeros = 1;  // '#' makes the first digit of an octal number a 0
    if (directive.alternate && !value_zero && directive.kind == 'x')
        prefix = "0x";
    if (directive.alternate && !value_zero && directive.kind == 'X')
        prefix = "0X";
    int prefix_length = (sign != '\0' ? 1 : 0) + static_cast<int>(dos_strlen(prefix));

    // A precision can be as large as INT_MAX, so the sum with sign and digits needs more than an
    // int.
    long long body = static_cast<long long>(prefix_length) + zeros + count;
    int padding = directive.width > body ? static_cast<int>(directive.width - body) : 0;
    // '0' pads with zeros after the sign, unless '-' or a precision says no.
    if (directive.zero && !directive.left && directive.precision < 0) {
        // The padding turns into zeros behind the sign or prefix: "%08d" with -42 has a body of 3
        // and 5 zeros, giving "-0000042", and "%#06x" with 255 gives "0x00ff".
        zeros += padding;
        padding = 0;
    }
    if (!directive.left)
        put_many(to, ' ', padding);
    if (sign != '\0')
        put(to, sign);
    for (const char *p = prefix; *p != '\0'; ++p)
        put(to, *p);
    put_many(to, '0', zeros);
    while (count > 0)
        put(to, digits[--count]);
    if (directive.left)
        put_many(to, ' ', padding);
}

void put_text(sink *to, const conversion &directive, const char *text)
{
    if (text == nullptr)
        text = "(null)";
    // A precision bounds how much of the text is read at all.
    std::size_t length = directive.precision < 0 ? dos_strlen(text)
                                            : dos_strnlen(text, static_cast<std::size_t>(directive.precision));
    // The comparison is made in size_t, and length is cast to int only once it is known to be
    // below width. "%5.2s" with "abc" has length 2 and padding 3.
    int padding = directive.width > 0 && static_cast<std::size_t>(directive.width) > length
                      ? directive.width - static_cast<int>(length)
                      : 0;
    if (!directive.left)
        put_many(to, ' ', padding);
    for (std::size_t i = 0; i < length; ++i)
        put(to, text[i]);
    if (directive.left)
        put_many(to, ' ', padding);
}

}  // namespace

int dos_vsnprintf(char *out, std::size_t size, const char *format, std::va_list arguments)
{
    sink to{out, size, 0};
    // The helpers need a pointer to the list. Where va_list is an array type, the address of the
    // parameter has another type, so a local copy is walked instead; it also leaves the caller's
    // list where it was.
    std::va_list rest;
    va_copy(rest, arguments);
    while (*format != '\0') {
        if (*format != '%') {
            put(&to, *format++);
            continue;
        }
        const char *start = format++;
        conversion directive;
        read_conversion(&format, &rest, &directive);
        switch (directive.kind) {
        case 'd':
        case 'i': {
            std::int64_t value = take_signed(&rest, directive.length);
            auto magnitude = static_cast<std::uint64_t>(value);
            // Negating in unsigned arithmetic also works for the most negative value, whose
            // magnitude of 2^63 doesn't fit the signed type.
            if (value < 0)
                magnitude = 0 - magnitude;
            char sign = value < 0 ? '-' : directive.plus ? '+' : directive.space ? ' ' : '\0';
            put_integer(&to, directive, magnitude, sign);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            put_integer(&to, directive, take_unsigned(&rest, directive.length), '\0');
            break;
        case 'c': {
            char one[2] = {static_cast<char>(va_arg(rest, int)), '\0'};
            conversion whole = directive;
            // This replaces any precision in the format, so "%.0c" still prints its character.
            whole.precision = 1;
            // A terminator as the character still counts as one.
            if (one[0] == '\0') {
                int padding = directive.width > 1 ? directive.width - 1 : 0;
                if (!directive.left)
                    put_many(&to, ' ', padding);
                put(&to, '\0');
                if (directive.left)
                    put_many(&to, ' ', padding);
            } else {
                put_text(&to, whole, one);
            }
            break;
        }
        case 's':
            put_text(&to, directive, va_arg(rest, const char *));
            break;
        case '%':
            put(&to, '%');
            break;
        default:
            // Not a conversion this library knows: the text as it stands.
            for (const char *p = start; p != format; ++p)
                put(&to, *p);
            // The format ended inside a conversion. Leaving the pointer on the terminator ends the
            // loop; the step below would carry it past the end of the string.
            if (*format == '\0')
                continue;
            put(&to, *format);
            break;
        }
        ++format;
    }
    va_end(rest);
    // The terminator goes right after the text, or into the last byte when the text was cut.
    if (size > 0)
        out[to.length < size ? to.length : size - 1] = '\0';
    // A length that doesn't fit the int result is reported as -1, although the buffer has been
    // filled and terminated.
    return to.length > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(to.length);
}

int dos_snprintf(char *out, std::size_t size, const char *format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    int length = dos_vsnprintf(out, size, format, arguments);
    va_end(arguments);
    return length;
}
