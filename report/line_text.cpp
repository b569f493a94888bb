/*
 * Masks control characters and writes padded decimals into the caller's buffers, keeping no state
 * between calls. copy_masked leaves its remaining bytes to the slow copy here, and format_triple
 * places each separator by the length format_number returns.
 */
#include "report/line_text.h"

void mask_each_control(char *text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (is_control(text[i]))
            text[i] = '?';
}

std::size_t line_text_detail::copy_masked_slowly(char *out, const char *text, std::size_t room,
                                                 std::size_t at)
{
    for (; at < room; ++at) {
        // Tested before the mask, since is_control holds for the terminator too and would turn it
        // into '?'.
        if (text[at] == '\0') {
            out[at] = '\0';
            return at;
        }
        out[at] = is_control(text[at]) ? '?' : text[at];
    }
    return room;
}

std::size_t format_number(char *out, long long value, std::size_t width, char pad)
{
    char digits[20];
    char *first = digits + sizeof digits;
    // The magnitude in unsigned arithmetic, so that the most negative value
    // has one too.
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if (value < 0)
        magnitude = 0 - magnitude;
    // Runs at least once, so that 0 still gives a digit.
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t count = static_cast<std::size_t>(digits + sizeof digits - first);

    std::size_t length = count + (value < 0 ? 1 : 0);
    std::size_t padding = width > length ? width - length : 0;
    char *p = out;
    // Spaces go before the sign, zeros after it: -5 in width 4 gives "  -5" or "-005".
    if (pad != '0') {
        std::memset(p, pad, padding);
        p += padding;
    }
    if (value < 0)
        *p++ = '-';
    if (pad == '0') {
        std::memset(p, '0', padding);
        p += padding;
    }
    std::memcpy(p, first, count);
    p += count;
    *p = '\0';
    return static_cast<std::size_t>(p - out);
}

std::size_t format_triple(char *out, unsigned first, unsigned second, unsigned third, char separator)
{
    std::size_t length = format_number(out, first, 2, '0');
    // Overwrites the terminator format_number left there.
    out[length++] = separator;
    length += format_number(out + length, second, 2, '0');
    out[length++] = separator;
    length += format_number(out + length, third, 2, '0');
    return length;
}
