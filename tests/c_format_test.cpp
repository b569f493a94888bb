// The DOS program's own snprintf, held against the host's over the values
// the report prints and the edges of every conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/c_format.h"

namespace {

// at each byte.
template <typename... Values>
void expect_same_format(const char *format, Values... values)
{
    // This first pass measures: host_length is the full length of the text, and it sets how many
    // sizes the loop tries. For "%8lld" with 22492 it is 8, so sizes 0 to 9 are tried, and 9 is
    // the first that holds the text and its null. A failed ASSERT leaves only this helper, so the
    // calling test goes on to its next case.
    char host[600];
    int host_length = std::snprintf(host, sizeof host, format, values...);
    ASSERT_GE(host_length, 0) << format;
    ASSERT_LT(host_length, static_cast<int>(sizeof host)) << format;
    for (std::size_t size = 0; size <= static_cast<std::size_t>(host_length) + 1; ++size) {
        char expected[600];
        char actual[600];
        // The same filler in both buffers makes bytes that neither function wrote compare equal,
        // while a stray write by one of them shows.
        std::memset(expected, 'X', sizeof expected);
        std::memset(actual, 'X', sizeof actual);
        // Size 0 goes with a null pointer, which standard snprintf allows. The length returned is
        // that of the whole text however little was stored, so it must agree at each size.
        int expected_length = std::snprintf(size == 0 ? nullptr : expected, size, format, values...);
        int actual_length = dos_snprintf(size == 0 ? nullptr : actual, size, format, values...);
        ASSERT_EQ(actual_length, expected_length) << format << " size " << size;
        // The bytes stored and the one after them, untouched.
        std::size_t stored = size == 0 ? 0 : std::min(size, static_cast<std::size_t>(host_length) + 1);
        // At size 3 of an 8-character text this compares four bytes: two characters, the null and
        // one filler. Giving the length keeps std::string from stopping at a null.
        ASSERT_EQ(std::string(actual, stored + 1), std::string(expected, stored + 1))
            << format << " size " << size;
    }
}

// Powers of ten and their neighbours, the edges of each width and sign.
std::vector<long long> edge_values()
{
    // The neighbours of INT_MAX, INT_MIN and UINT_MAX are worked out in long long, as the sums
    // would overflow or wrap in the narrower type.
    std::vector<long long> values{0, 1, -1, 7, -7, 99, 100, 101, 127, 128, -128, -129, 255, 256,
                                  32767, 32768, -32768, -32769, 65535, 65536, INT_MAX, INT_MIN,
                                  static_cast<long long>(INT_MAX) + 1, static_cast<long long>(INT_MIN) - 1,
                                  UINT_MAX, static_cast<long long>(UINT_MAX) + 1,
                                  99999999, 100000000, -9999999, -10000000, LLONG_MAX, LLONG_MIN,
                                  LLONG_MIN + 1, LLONG_MAX - 1};
    long long power = 1;
    // 10^18 is the last power of ten a long long holds, so the multiplication is left out on the
    // last round. A power of 1000 adds 1000, 999, 1001, -1000 and -999.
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

TEST(c_format, agrees_with_the_host_on_every_integer_format_and_edge_value)
{
    // The bar after a left-justified number makes its padding visible. Some pairs have rules of
    // their own: "%.0lld" prints nothing for 0, and the precision in "%08.3lld" cancels the zero
    // flag. LLONG_MIN takes 20 characters with its sign, just the width of "%020lld".
    const char *formats[] = {"%lld", "%2lld", "%02lld", "%8lld", "%-8lld|", "%+lld", "% lld",
                             "%.3lld", "%08.3lld", "%020lld", "%-+20lld|", "%.0lld", "%llu",
                             "%llx", "%#llX", "%#llo", "%.25lld", "%22llu"};
    for (long long value : edge_values())
        for (const char *format : formats)
            expect_same_format(format, value);
}

TEST(c_format, every_length_modifier_takes_and_cuts_its_own_type)
{
    for (long long wide : edge_values()) {
        // The cast keeps the low bits: 4294967296 becomes 0 in a 32-bit int.
        auto value = static_cast<int>(wide);
        expect_same_format("%d %i %2d %02d %8d %-3d| %u %x %X %o %#x %#o", value, value, value,
                           value, value, value, static_cast<unsigned>(value), static_cast<unsigned>(value),
                           static_cast<unsigned>(value), static_cast<unsigned>(value),
                           static_cast<unsigned>(value), static_cast<unsigned>(value));
        // The arguments arrive as int and the conversion must cut them: 128 prints as -128 with
        // %hhd but as 128 with %hhu.
        expect_same_format("%hhd %hhu %hd %hu %hx", value, value, value, value, value);
        expect_same_format("%ld %8ld %lu %lx", static_cast<long>(wide), static_cast<long>(wide),
                           static_cast<unsigned long>(wide), static_cast<unsigned long>(wide));
        expect_same_format("%jd %zu %zd %td", static_cast<std::intmax_t>(wide),
                           static_cast<std::size_t>(wide), static_cast<std::ptrdiff_t>(wide),
                           static_cast<std::ptrdiff_t>(wide));
    }
    expect_same_format("%llu %llx %llo", ULLONG_MAX, ULLONG_MAX, ULLONG_MAX);
}

TEST(c_format, takes_widths_and_precisions_from_the_arguments)
{
    // A negative width means left-justify in its absolute value, so -12 prints 42 and ten spaces.
    // A negative precision counts as none given.
    for (int width : {-12, -1, 0, 1, 5, 30})
        for (int precision : {-3, 0, 1, 4, 12}) {
            expect_same_format("[%*d]", width, 42);
            // Width 5 with precision 4 gives "[-0042]": the zeros come from the precision, and the
            // sign counts towards the width.
            expect_same_format("[%*.*d]", width, precision, -42);
            // Zero with precision 0 has no digits and gives "[]"; with -3 it gives "[0]".
            expect_same_format("[%.*d]", precision, 0);
            expect_same_format("[%*.*s]", width, precision, "DIRECTORY");
        }
}

TEST(c_format, formats_texts_characters_and_percent_signs_as_the_host_does)
{
    // The bytes above 0x7F are negative where char is signed, and the %d inside the last text must
    // be copied, not taken as a conversion.
    const char *texts[] = {"", "A", "C:\\WORK\\LETTERS\\MEMO.TXT", "\xE9t\xE9", "with %d in it"};
    for (const char *text : texts) {
        expect_same_format("%s", text);
        expect_same_format("[%12s][%-12s][%.3s][%.0s][%1s]", text, text, text, text, text);
    }
    expect_same_format("%c%c%c", 'A', '\\', '\xFF');
    expect_same_format("[%3c][%-3c]", 'x', 'y');
    // The null character is part of the output and counts in the length, 14 here; the text after
    // it must still be written.
    expect_same_format("100%% [%c] after", '\0');
    expect_same_format("%%%s%%", "x");
    expect_same_format("no conversion at all");
    expect_same_format("");
}

TEST(c_format, formats_the_program_s_own_lines_as_the_host_does)
{
    expect_same_format("Ulsa details (>= %02lld/%02lld/%02lld %02lld:%02lld) for %s\n", 8LL, 1LL,
                       88LL, 0LL, 0LL, "C:\\WORK");
    // The width is a minimum: -5 fills both places with its sign, and LLONG_MAX prints all of its
    // 19 digits.
    expect_same_format("Ulsa details (>= %02lld/%02lld/%02lld %02lld:%02lld) for %s\n", -5LL,
                       LLONG_MAX, 126LL, 23LL, 59LL, "A:\\");
    expect_same_format("Total Space Occupied (%lld files)", 0LL);
    // This is 2^32, which would print as 0 if only 32 bits of the argument were read.
    expect_same_format("Total Space Occupied (%lld files)", 4294967296LL);
    expect_same_format("%8lld", 22492LL);
    expect_same_format("%8lld", 123456789012LL);
    expect_same_format("invalid day: %lld (month=%2lld)", 31LL, 4LL);
    expect_same_format("not a leap year: %2lld", 0LL);
    // Written as a subtraction because 9223372036854775808 does not fit a long long before the
    // minus sign is applied.
    expect_same_format("month should be 1 thru 12: %lld", -9223372036854775807LL - 1);
    expect_same_format("no files found in the directory %s", "A:\\NOPE\\*.*");
    expect_same_format("path too long: %s%s%s", "A:\\D\\D", "\\", "NAME.EXT");
    expect_same_format("morvelis: %s %s: %s\n", "could not read", "A:\\*.*", "DOS error 21");
    expect_same_format("DOS error %d (%s)", 21, "drive not ready");
}

// An unknown conversion is copied as it stands.
TEST(c_format, copies_an_unknown_conversion)
{
    // Through a variable: the compiler would rightly warn about these.
    const char *formats[] = {"a%qb%", "%-5k|"};
    // Standard C leaves unknown conversions undefined, so the host is not asked. Both formats are
    // five characters long, the length expected below.
    char out[32];
    for (const char *format : formats) {
        EXPECT_EQ(dos_snprintf(out, sizeof out, format), 5);
        EXPECT_STREQ(out, format);
    }
}

}  // namespace
