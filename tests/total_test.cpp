/*
 * Checks the 128-bit running total and its decimal printing against the compiler's own __int128
 * arithmetic. The first test feeds sizes one by one through add_to_total; the second writes the
 * two 64-bit halves of total_size itself and so exercises format_total alone. Both work on the
 * shared total_size, which has to be set before each use because it keeps the sum of the case
 * before.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "report/report.h"

namespace {

__extension__ typedef __int128 wide;

// The host's own 128-bit arithmetic, printed digit by digit: the reference.
std::string reference(wide value)
{
    bool negative = value < 0;
    // The negation is done on the unsigned type: -2^127 has no positive counterpart in wide, but
    // unsigned negation wraps it to exactly 2^127.
    __extension__ unsigned __int128 magnitude =
        negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    std::string digits;
    // The body runs once even for zero, which therefore prints as "0" and not as an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return negative ? "-" + digits : digits;
}

std::string sum_of(const std::vector<std::int64_t> &sizes)
{
    total_size = size_total{0, 0};
    for (std::int64_t size : sizes)
        add_to_total(size);
    char out[total_digits_size];
    format_total(total_size, out);
    return out;
}

}  // namespace

TEST(total, sums_and_prints_as_128_bit_arithmetic_does)
{
    const std::int64_t max = INT64_MAX;
    const std::vector<std::vector<std::int64_t>> cases = {
        {},
        {0},
        {1},
        {9999},
        {10000},
        {99999999},
        {100000000},
        {max},
        {max, 1},
        {max, max},
        {std::int64_t{1} << 62, std::int64_t{1} << 62, std::int64_t{1} << 62, max},
        {-1},
        {-1, 1},
        {INT64_MIN},
        {INT64_MIN, INT64_MIN},
        {max, -5, max, 4096},
        {1000000000000000000, 1000000000000000000, 1000000000000000000, 1000000000000000000,
         1000000000000000000, 1000000000000000000, 1000000000000000000, 1000000000000000000,
         1000000000000000000, 1000000000000000000},
    };
    for (const std::vector<std::int64_t> &sizes : cases) {
        wide expected = 0;
        for (std::int64_t size : sizes)
            expected += size;
        EXPECT_EQ(sum_of(sizes), reference(expected)) << "of " << sizes.size() << " sizes";
    }
}

// Every power of ten and its neighbours, where a digit group could be lost
// or padded wrongly.
TEST(total, keeps_every_digit_of_powers_of_ten_and_their_neighbours)
{
    wide power = 1;
    // Stopping at 37 leaves power at 10^38 after the last step, still below 2^127 (about 1.7 *
    // 10^38); another round would overflow.
    for (int exponent = 0; exponent <= 37; ++exponent, power *= 10) {
        for (wide value : {power - 1, power, power + 1}) {
            total_size = size_total{static_cast<std::uint64_t>(value),
                                    static_cast<std::uint64_t>(value >> 64)};
            char out[total_digits_size];
            format_total(total_size, out);
            EXPECT_EQ(out, reference(value)) << "10^" << exponent;
        }
    }
    wide largest = ~(static_cast<wide>(1) << 127);
    total_size = size_total{~std::uint64_t{0}, ~std::uint64_t{0} >> 1};
    char out[total_digits_size];
    format_total(total_size, out);
    EXPECT_EQ(out, reference(largest));
    // Only the sign bit is set, which is -2^127, the one value whose magnitude does not fit in a
    // signed 128-bit number.
    total_size = size_total{0, std::uint64_t{1} << 63};
    format_total(total_size, out);
    EXPECT_EQ(out, reference(-largest - 1));
}
