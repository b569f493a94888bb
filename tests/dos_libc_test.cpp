// The DOS program's own C functions and 64-bit divisions, held against the
// host's C library and the host's arithmetic over the values the report
// prints and the edges of every conversion.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/c_format.h"
#include "platform/dos/c_text.h"
#include "platform/dos/divide64.h"
#include "platform/dos/dos_error.h"
#include "platform/platform.h"

namespace {

// Formats with both and compares text and returned length, for every
// buffer size from 0 to one past the whole text, so that cutting is checked
// at each byte.
template <typename... Values>
void expect_same_format(const char *format, Values... values)
{
    char host[600];
    // The length reported here bounds the size loop below. The two assertions stop a failed or
    // oversized format before its length is used as a limit.
    int host_length = std::snprintf(host, sizeof host, format, values...);
    ASSERT_GE(host_length, 0) << format;
    ASSERT_LT(host_length, static_cast<int>(sizeof host)) << format;
    // For "%d" of 42 the length is 2, so the sizes run 0 to 3: nothing stored, then "", "4" and
    // "42". The returned length must be 2 each time, because it tells what the whole text needs,
    // not what was stored.
    for (std::size_t size = 0; size <= static_cast<std::size_t>(host_length) + 1; ++size) {
        char expected[600];
        char actual[600];
        // Both buffers start with the same filler, so a byte written past the end shows up as a
        // difference from the host's buffer.
        std::memset(expected, 'X', sizeof expected);
        std::memset(actual, 'X', sizeof actual);
        // The C standard allows a null buffer only when the size is zero, and this is also the way
        // callers ask for the length alone.
        int expected_length = std::snprintf(size == 0 ? nullptr : expected, size, format, values...);
        int actual_length = dos_snprintf(size == 0 ? nullptr : actual, size, format, values...);
        ASSERT_EQ(actual_length, expected_length) << format << " size " << size;
        // The bytes stored and the one after them, untouched.
        std::size_t stored = size == 0 ? 0 : std::min(size, static_cast<std::size_t>(host_length) + 1);
        // Strings built with a count compare beyond the terminator and through any zero byte
        // inside the text, which a plain C string comparison would not do.
        ASSERT_EQ(std::string(actual, stored + 1), std::string(expected, stored + 1))
            << format << " size " << size;
    }
}

// Powers of ten and their neighbours, the edges of each width and sign.
std::vector<long long> edge_values()
{
    std::vector<long long> values{0, 1, -1, 7, -7, 99, 100, 101, 127, 128, -128, -129, 255, 256,
                                  32767, 32768, -32768, -32769, 65535, 65536, INT_MAX, INT_MIN,
                                  static_cast<long long>(INT_MAX) + 1, static_cast<long long>(INT_MIN) - 1,
                                  UINT_MAX, static_cast<long long>(UINT_MAX) + 1,
                                  99999999, 100000000, -9999999, -10000000, LLONG_MAX, LLONG_MIN,
                                  LLONG_MIN + 1, LLONG_MAX - 1};
    long long power = 1;
    // 10 to the 18th is the largest power of ten a long long holds. The check on i skips the
    // multiplication in the last round, which would overflow.
    for (int i = 0; i <= 18; ++i) {
        values.push_back(power);
        values.push_back(power - 1);
        values.push_back(power + 1);
        values.push_back(-power);
        values.push_back(1 - power);
        if (i < 18)
            power *= 10;
    }
    return values;
}

TEST(dos_format, every_integer_format_of_the_program_on_every_edge_value)
{
    // Some of these set rules against each other: in "%08.3lld" the precision switches off the
    // zero flag, so 5 gives five spaces and "005", and "%.0lld" prints nothing for 0. The closing
    // bars make trailing spaces visible.
    const char *formats[] = {"%lld", "%2lld", "%02lld", "%8lld", "%-8lld|", "%+lld", "% lld",
                             "%.3lld", "%08.3lld", "%020lld", "%-+20lld|", "%.0lld", "%llu",
                             "%llx", "%#llX", "%#llo", "%.25lld", "%22llu"};
    // The unsigned formats get the same signed values, so -1 must come out as 18446744073709551615
    // under "%llu".
    for (long long value : edge_values())
        for (const char *format : formats)
            expect_same_format(format, value);
}

TEST(dos_format, every_length_modifier_takes_and_cuts_its_own_type)
{
    for (long long wide : edge_values()) {
        // The cast keeps the low 32 bits, so the edges of wider types turn into other int values;
        // UINT_MAX, for one, becomes -1.
        auto value = static_cast<int>(wide);
        expect_same_format("%d %i %2d %02d %8d %-3d| %u %x %X %o %#x %#o", value, value, value,
                           value, value, value, static_cast<unsigned>(value), static_cast<unsigned>(value),
                           static_cast<unsigned>(value), static_cast<unsigned>(value),
                           static_cast<unsigned>(value), static_cast<unsigned>(value));
        // Small types reach a variadic function as int, so the formatter itself has to cut them:
        // 255 under "%hhd" is -1, and 256 under "%hhu" is 0.
        expect_same_format("%hhd %hhu %hd %hu %hx", value, value, value, value, value);
        // The width of long differs between hosts, so the value is cast to whatever long is here
        // and both formatters get the same argument.
        expect_same_format("%ld %8ld %lu %lx", static_cast<long>(wide), static_cast<long>(wide),
                           static_cast<unsigned long>(wide), static_cast<unsigned long>(wide));
        expect_same_format("%jd %zu %zd %td", static_cast<std::intmax_t>(wide),
                           static_cast<std::size_t>(wide), static_cast<std::ptrdiff_t>(wide),
                           static_cast<std::ptrdiff_t>(wide));
    }
    // The longest digit strings of 64 bits: 20 digits in decimal, 16 in hexadecimal and 22 in
    // octal.
    expect_same_format("%llu %llx %llo", ULLONG_MAX, ULLONG_MAX, ULLONG_MAX);
}

TEST(dos_format, widths_and_precisions_from_the_arguments)
{
    // A negative width from the arguments means left-aligned in its absolute value, so -12 puts
    // ten spaces after 42. A negative precision counts as none given.
    for (int width : {-12, -1, 0, 1, 5, 30})
        for (int precision : {-3, 0, 1, 4, 12}) {
            expect_same_format("[%*d]", width, 42);
            expect_same_format("[%*.*d]", width, precision, -42);
            // Zero with precision 0 prints no digit at all, giving "[]", while precision -3 gives
            // "[0]".
            expect_same_format("[%.*d]", precision, 0);
            // Precision cuts the text before width pads it: width 5 and precision 4 give "[
            // DIRE]".
            expect_same_format("[%*.*s]", width, precision, "DIRECTORY");
        }
}

TEST(dos_format, texts_characters_and_percent_signs)
{
    // The last text holds a percent sign to show that an argument is copied as data and not read
    // as a format.
    const char *texts[] = {"", "A", "C:\\WORK\\LETTERS\\MEMO.TXT", "\xE9t\xE9", "with %d in it"};
    for (const char *text : texts) {
        expect_same_format("%s", text);
        expect_same_format("[%12s][%-12s][%.3s][%.0s][%1s]", text, text, text, text, text);
    }
    // '\xFF' is negative where char is signed, and must still be stored as that single byte.
    expect_same_format("%c%c%c", 'A', '\\', '\xFF');
    expect_same_format("[%3c][%-3c]", 'x', 'y');
    // The zero character is part of the output and counts towards the length of 14; formatting
    // must go on to "] after" behind it.
    expect_same_format("100%% [%c] after", '\0');
    expect_same_format("%%%s%%", "x");
    expect_same_format("no conversion at all");
    expect_same_format("");
}

TEST(dos_format, the_program_s_own_lines)
{
    expect_same_format("Ulsa details (>= %02lld/%02lld/%02lld %02lld:%02lld) for %s\n", 8LL, 1LL,
                       88LL, 0LL, 0LL, "C:\\WORK");
    // A width is a minimum and never cuts: LLONG_MAX prints all 19 digits under "%02lld", and -5
    // already fills its two places with the sign.
    expect_same_format("Ulsa details (>= %02lld/%02lld/%02lld %02lld:%02lld) for %s\n", -5LL,
                       LLONG_MAX, 126LL, 23LL, 59LL, "A:\\");
    expect_same_format("Total Space Occupied (%lld files)", 0LL);
    // This is 2 to the 32nd, which a formatter working in 32 bits would print as 0.
    expect_same_format("Total Space Occupied (%lld files)", 4294967296LL);
    expect_same_format("%8lld", 22492LL);
    expect_same_format("%8lld", 123456789012LL);
    expect_same_format("invalid day: %lld (month=%2lld)", 31LL, 4LL);
    expect_same_format("not a leap year: %2lld", 0LL);
    // Written as a subtraction because 9223372036854775808 does not fit a long long literal before
    // the minus sign is applied.
    expect_same_format("month should be 1 thru 12: %lld", -9223372036854775807LL - 1);
    expect_same_format("no files found in the directory %s", "A:\\NOPE\\*.*");
    expect_same_format("path too long: %s%s%s", "A:\\D\\D", "\\", "NAME.EXT");
    expect_same_format("morvelis: %s %s: %s\n", "could not read", "A:\\*.*", "DOS error 21");
    expect_same_format("DOS error %d (%s)", 21, "drive not ready");
}

// An unknown conversion is copied as it stands.
TEST(dos_format, an_unknown_conversion_is_copied)
{
    // Through a variable: the compiler would rightly warn about these.
    const char *formats[] = {"a%qb%", "%-5k|"};
    char out[32];
    for (const char *format : formats) {
        // Both formats are five characters long, and the first also ends in a lone percent sign,
        // which must be kept too.
        EXPECT_EQ(dos_snprintf(out, sizeof out, format), 5);
        EXPECT_STREQ(out, format);
    }
}

TEST(dos_text, string_functions_agree_with_the_host)
{
    const char *texts[] = {"", "A", "AB", "C:\\WORK\\*.*", "\x80\xFF high", "same", "samf", "sam"};
    for (const char *a : texts) {
        EXPECT_EQ(dos_strlen(a), std::strlen(a));
        // The longest text has 11 characters, so the limits fall before, at and beyond the end of
        // every text.
        for (std::size_t most = 0; most < 14; ++most)
            EXPECT_EQ(dos_strnlen(a, most), strnlen(a, most));
        // The pointers themselves are compared, so the position must match as well. Searching for
        // 0 finds the terminator, and 0x80 and 0xFF must match bytes that are negative as signed
        // char.
        for (int c : {0, int{'A'}, int{'\\'}, int{'*'}, 0x80, 0xFF, int{'z'}})
            EXPECT_EQ(dos_strchr(a, c), std::strchr(a, c)) << a << " " << c;
        for (const char *b : texts) {
            int expected = std::strcmp(a, b);
            int actual = dos_strcmp(a, b);
            // C promises only the sign of a comparison, so the signs are compared and not the
            // values. Bytes count as unsigned: the text starting with 0x80 sorts after "A".
            EXPECT_EQ(actual < 0, expected < 0) << a << " " << b;
            EXPECT_EQ(actual > 0, expected > 0) << a << " " << b;
            // Including the terminator of the shorter text keeps the read inside both strings and
            // still lets "sam" and "same" differ, at the fourth byte.
            std::size_t both = std::min(std::strlen(a), std::strlen(b)) + 1;
            expected = std::memcmp(a, b, both);
            actual = dos_memcmp(a, b, both);
            EXPECT_EQ(actual < 0, expected < 0) << a << " " << b;
            EXPECT_EQ(actual > 0, expected > 0) << a << " " << b;

            char joined[64];
            char host_joined[64];
            EXPECT_EQ(dos_strcpy(joined, a), joined);
            std::strcpy(host_joined, a);
            EXPECT_EQ(dos_strcat(joined, b), joined);
            std::strcat(host_joined, b);
            EXPECT_STREQ(joined, host_joined);
        }
    }
    // With a count of zero no byte is looked at, so different texts compare equal.
    EXPECT_EQ(dos_memcmp("a", "b", 0), 0);
}

TEST(dos_text, memory_functions_agree_with_the_host_overlapping_or_not)
{
    // The ranges overlap in both directions. Moving five bytes from 0 to 2 must give
    // "ababcdehij..."; a plain front-to-back copy would read bytes it had already overwritten and
    // give "abababahij...".
    for (std::size_t from = 0; from < 12; ++from)
        for (std::size_t to = 0; to < 12; ++to)
            for (std::size_t count = 0; from + count <= 20 && to + count <= 20; ++count) {
                char expected[21] = "abcdefghijklmnopqrst";
                char actual[21] = "abcdefghijklmnopqrst";
                std::memmove(expected + to, expected + from, count);
                EXPECT_EQ(dos_memmove(actual + to, actual + from, count), actual + to);
                ASSERT_EQ(std::string(actual, 20), std::string(expected, 20))
                    << from << " " << to << " " << count;
            }
    char source[40];
    // Multiples of 7 give 40 different bytes, some above 127, so a misplaced or sign-damaged byte
    // cannot pass unnoticed.
    for (int i = 0; i < 40; ++i)
        source[i] = static_cast<char>(i * 7);
    for (std::size_t count = 0; count <= 40; ++count) {
        // One byte more than the largest count: the last one must stay zero, which shows a write
        // past the end.
        char expected[41] = {};
        char actual[41] = {};
        std::memcpy(expected, source, count);
        EXPECT_EQ(dos_memcpy(actual, source, count), actual);
        ASSERT_EQ(std::string(actual, 41), std::string(expected, 41));
        // Only the low byte of the value is stored, so 0x1FF and -1 both fill with 0xFF.
        for (int value : {0, int{' '}, 0xFF, 0x1FF, -1}) {
            std::memset(expected, value, count);
            EXPECT_EQ(dos_memset(actual, value, count), actual);
            ASSERT_EQ(std::string(actual, 41), std::string(expected, 41));
        }
    }
}

// splitmix64: a fixed sequence, the same on every run.
std::uint64_t next_random(std::uint64_t *state)
{
    std::uint64_t z = (*state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::vector<std::uint64_t> division_operands()
{
    std::vector<std::uint64_t> values{0, 1, 2, 3, 7, 8, 9, 10, 16, 100, 0x7FFFFFFF, 0x80000000,
                                      0xFFFFFFFF, 0x100000000, 0x100000001, 0x1FFFFFFFF,
                                      0x7FFFFFFFFFFFFFFF, 0x8000000000000000, 0xFFFFFFFFFFFFFFFF,
                                      0xFFFFFFFFFFFFFFFE, 0x8000000000000001};
    std::uint64_t power = 1;
    // 10 to the 19th is the last power of ten below 2 to the 64th. Its product with 8 wraps round,
    // which unsigned arithmetic defines, and the wrapped value serves as one more operand.
    for (int i = 0; i <= 19; ++i) {
        values.push_back(power);
        values.push_back(power - 1);
        values.push_back(power * 8);
        if (i < 19)
            power *= 10;
    }
    for (int bits = 1; bits <= 64; ++bits) {
        // Shifting a 64-bit value by 64 is undefined, so the mask of all 64 bits is written out
        // separately.
        std::uint64_t top = bits == 64 ? ~0ULL : (1ULL << bits) - 1;
        values.push_back(top);
        values.push_back(top >> 1 | 1ULL << (bits - 1));
    }
    // The fixed seed makes a failing pair of operands come back on every run.
    std::uint64_t state = 1988;
    for (int i = 0; i < 200; ++i) {
        std::uint64_t value = next_random(&state);
        // Of every length, not only of 64 bits.
        values.push_back(value >> (next_random(&state) % 64));
    }
    return values;
}

TEST(dos_divide, unsigned_quotient_and_remainder_as_the_host_has_them)
{
    std::vector<std::uint64_t> values = division_operands();
    for (std::uint64_t dividend : values)
        for (std::uint64_t divisor : values) {
            // The host's own division by zero is undefined; the answer for it has a test of its
            // own further down.
            if (divisor == 0)
                continue;
            // A starting value that is wrong for nearly all pairs shows when the remainder was
            // never written.
            std::uint64_t remainder = 12345;
            std::uint64_t quotient = dos_divide_unsigned(dividend, divisor, &remainder);
            // ASSERT rather than EXPECT: 409 operands make about 167,000 pairs, and one fault
            // could otherwise report thousands of failures.
            ASSERT_EQ(quotient, dividend / divisor) << dividend << " / " << divisor;
            ASSERT_EQ(remainder, dividend % divisor) << dividend << " % " << divisor;
        }
}

TEST(dos_divide, signed_quotient_and_remainder_as_the_host_has_them)
{
    std::vector<std::int64_t> values;
    for (std::uint64_t value : division_operands()) {
        values.push_back(static_cast<std::int64_t>(value));
        // Halving first leaves a value of at most INT64_MAX, so the negation cannot overflow. The
        // line before takes the same bits as they are, which makes operands with the top bit set
        // negative.
        values.push_back(0 - static_cast<std::int64_t>(value >> 1));
    }
    for (std::int64_t dividend : values)
        for (std::int64_t divisor : values) {
            // INT64_MIN / -1 would be 2 to the 63rd, one more than an int64_t holds, so the host's
            // answer is undefined here as it is for zero.
            if (divisor == 0 || (dividend == INT64_MIN && divisor == -1))
                continue;
            std::int64_t remainder = 12345;
            std::int64_t quotient = dos_divide_signed(dividend, divisor, &remainder);
            // C++ cuts the quotient towards zero and gives the remainder the dividend's sign: -7 /
            // 2 is -3 with remainder -1.
            ASSERT_EQ(quotient, dividend / divisor) << dividend << " / " << divisor;
            ASSERT_EQ(remainder, dividend % divisor) << dividend << " % " << divisor;
        }
}

// What the hardware would trap on gives a defined answer instead.
TEST(dos_divide, a_zero_divisor_and_the_one_overflow_give_their_documented_answers)
{
    std::uint64_t remainder = 0;
    // Division by zero answers with all bits set and hands the dividend back as the remainder.
    EXPECT_EQ(dos_divide_unsigned(1988, 0, &remainder), ~0ULL);
    EXPECT_EQ(remainder, 1988u);
    // It starts at 5 so that the 0 expected below proves a write.
    std::int64_t signed_remainder = 5;
    EXPECT_EQ(dos_divide_signed(INT64_MIN, -1, &signed_remainder), INT64_MIN);
    EXPECT_EQ(signed_remainder, 0);
}

// Only a search that ends for want of entries (no file matches, no more
// files) leaves nothing out; a path that names no directory or drive, or
// one not to be read, is a directory left out; any other DOS error means
// entries that are there were not given.
TEST(dos_error, only_the_ends_for_want_of_entries_leave_nothing_out)
{
    struct end_case {
        int error;
        int recorded;
    };
    const end_case cases[] = {{2, 0}, {18, 0}, {3, search_no_directory}, {15, search_no_directory},
                              {5, search_denied}, {1, 1}, {4, 4}, {6, 6}, {8, 8}, {21, 21},
                              {23, 23}, {31, 31}, {83, 83}, {255, 255}};
    // The error number goes into the message, since a failure would otherwise not tell which row
    // it came from.
    for (const end_case &c : cases)
        EXPECT_EQ(search_end_error(c.error), c.recorded) << c.error;
}

TEST(dos_error, errors_are_named_with_their_number_and_cut_to_the_buffer)
{
    char text[64];
    dos_error_text(21, text, sizeof text);
    EXPECT_STREQ(text, "DOS error 21 (drive not ready)");
    dos_error_text(4, text, sizeof text);
    EXPECT_STREQ(text, "DOS error 4 (too many open files)");
    // A number without a name of its own still appears in the text, followed by a general
    // description.
    dos_error_text(200, text, sizeof text);
    EXPECT_STREQ(text, "DOS error 200 (unknown error)");
    // Ten bytes hold the nine characters of "DOS error" and the terminator; one byte, as below,
    // holds the terminator alone.
    dos_error_text(21, text, 10);
    EXPECT_STREQ(text, "DOS error");
    dos_error_text(21, text, 1);
    EXPECT_STREQ(text, "");
}

}  // namespace
