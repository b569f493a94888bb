// The text of a report line's fields, apart from the line itself: control
// characters masked as '?', numbers in decimal as the printf formats the
// line stands in for write them. Plain functions on buffers the caller
// gives; the small ones are inline, for the file line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A control character (0x00 to 0x1F, 0x7F) shows as '?'.
inline bool is_control(char c)
{
    unsigned char byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Each control character of the `length` bytes of `text` becomes '?'.
void mask_each_control(char *text, std::size_t length);

// Copies the terminated `text` into `out`, each control character as '?',
// and terminates it there; every other byte of `out` keeps its value. Both
// `text` and `out` have `room` bytes, and all of `text`'s may be read: it is
// taken a word at a time, and the bytes past its terminator decide nothing.
// Returns the text's length; where no terminator lies within `room`,
// returns `room`, all of it copied and masked.
inline std::size_t copy_masked(char *out, const char *text, std::size_t room);

// Writes `value` into `out` as "%0*lld" (pad '0') or "%*lld" (pad ' ')
// would, terminated; returns its length. `out` needs `width` + 21 bytes.
std::size_t format_number(char *out, long long value, std::size_t width, char pad);

// Writes three numbers into `out` as "%02u/%02u/%02u" would, `separator` in
// place of '/', terminated; returns its length. `out` needs 3 * 21 bytes.
std::size_t format_triple(char *out, unsigned first, unsigned second, unsigned third, char separator);

// The same for first and second below 100 and third below 1000, not
// terminated: returns the end of what it wrote, 8 or 9 bytes.
inline char *small_triple(char *out, unsigned first, unsigned second, unsigned third, char separator);

// "%8u" of a value below 100000000, in the 8 bytes that end at `end`.
inline void right_aligned_8(char *end, std::uint32_t value);

// ---- The inline ones' bodies --------------------------------------------

namespace line_text_detail {

constexpr std::uint64_t every_byte = 0x0101010101010101u;

// The top bit of each byte of `word` that is a control character: the
// borrow tests for a byte below 0x20 and for a byte equal to 0x7F (a zero
// after the exclusive or). A borrow may also flag a byte above a true hit,
// never one in a word that holds none, and never the lowest flagged byte.
inline std::uint64_t control_bits(std::uint64_t word)
{
    std::uint64_t below = (word - every_byte * 0x20) & ~word;
    std::uint64_t flipped = word ^ (every_byte * 0x7F);
    std::uint64_t erase = (flipped - every_byte) & ~flipped;
    return (below | erase) & every_byte * 0x80;
}

inline std::uint64_t load_word(const char *text)
{
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// copy_masked from `at` on, a byte at a time: the tail shorter than a word,
// and a text with a control character in it.
std::size_t copy_masked_slowly(char *out, const char *text, std::size_t room, std::size_t at);

// "00" to "99", so that numbers go out two digits at a time.
inline constexpr char digit_pairs[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

// The two digits of a value below 100.
inline void put_pair(char *out, unsigned value) { std::memcpy(out, digit_pairs + 2 * value, 2); }

// "%02u" of a value below 1000.
inline char *small_number(char *out, unsigned value)
{
    if (value >= 100) {
        *out++ = static_cast<char>('0' + value / 100);
        value %= 100;
    }
    put_pair(out, value);
    return out + 2;
}

}  // namespace line_text_detail

// A word at a time while the words hold no control character: the word
// that holds the terminator goes out with the bytes of `out` from there on
// as they were.
inline std::size_t copy_masked(char *out, const char *text, std::size_t room)
{
    using namespace line_text_detail;
    std::size_t at = 0;
    for (; at + 8 <= room; at += 8) {
        std::uint64_t word = load_word(text + at);
        std::uint64_t flags = control_bits(word);
        if (flags == 0) {
            std::memcpy(out + at, &word, sizeof word);
            continue;
        }
        // Every byte below the first flagged one, and how many they are.
        std::uint64_t below = ((flags & (~flags + 1)) >> 7) - 1;
        std::size_t length = at + static_cast<std::size_t>(((below & every_byte) * every_byte) >> 56);
        if (text[length] != '\0')
            break;
        word = (word & below) | (load_word(out + at) & ~below);
        std::memcpy(out + at, &word, sizeof word);
        out[length] = '\0';
        return length;
    }
    return copy_masked_slowly(out, text, room, at);
}

inline char *small_triple(char *out, unsigned first, unsigned second, unsigned third, char separator)
{
    using namespace line_text_detail;
    put_pair(out, first);
    out[2] = separator;
    put_pair(out + 3, second);
    out[5] = separator;
    return small_number(out + 6, third);
}

inline void right_aligned_8(char *end, std::uint32_t value)
{
    using namespace line_text_detail;
    std::memcpy(end - 8, "        ", 8);
    while (value >= 100) {
        end -= 2;
        put_pair(end, value % 100);
        value /= 100;
    }
    if (value >= 10)
        put_pair(end - 2, value);
    else
        end[-1] = static_cast<char>('0' + value);
}
