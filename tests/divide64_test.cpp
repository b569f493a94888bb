// The DOS program's 64-bit divisions, held against the host's arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/dos/divide64.h"

namespace {

// splitmix64: a fixed sequence, the same on every run.
std::uint64_t next_random(std::uint64_t *state)
{
    // The sum and products wrap modulo 2^64, as unsigned arithmetic does. The state keeps only the
    // running sum, not the mixed result.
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
    // 10^19 still fits in 64 unsigned bits but 10^20 does not, so the last round skips the
    // multiplication. Eight times 10^19 wraps, which still leaves a usable operand.
    std::uint64_t power = 1;
    for (int i = 0; i <= 19; ++i) {
        values.push_back(power);
        values.push_back(power - 1);
        values.push_back(power * 8);
        if (i < 19)
            power *= 10;
    }
    for (int bits = 1; bits <= 64; ++bits) {
        // Shifting a 64-bit value by 64 is undefined, so the full width is written as ~0ULL.
        std::uint64_t top = bits == 64 ? ~0ULL : (1ULL << bits) - 1;
        values.push_back(top);
        values.push_back(top >> 1 | 1ULL << (bits - 1));
    }
    std::uint64_t state = 1988;
    for (int i = 0; i < 200; ++i) {
        // Each operand takes two draws, one for the bits and one for a shift of 0 to 63; a shift
        // of 60 leaves a number of at most four bits.
        std::uint64_t value = next_random(&state);
        // Of every length, not only of 64 bits.
        values.push_back(value >> (next_random(&state) % 64));
    }
    return values;
}

TEST(divide64, gives_the_unsigned_quotient_and_remainder_as_the_host_does)
{
    std::vector<std::uint64_t> values = division_operands();
    for (std::uint64_t dividend : values)
        for (std::uint64_t divisor : values) {
            // The host's own division by zero is undefined; that case has its own test below.
            if (divisor == 0)
                continue;
            // A leftover value that shows up in the comparison if the call does not store a
            // remainder.
            std::uint64_t remainder = 12345;
            std::uint64_t quotient = dos_divide_unsigned(dividend, divisor, &remainder);
            ASSERT_EQ(quotient, dividend / divisor) << dividend << " / " << divisor;
            ASSERT_EQ(remainder, dividend % divisor) << dividend << " % " << divisor;
        }
}

TEST(divide64, gives_the_signed_quotient_and_remainder_as_the_host_does)
{
    std::vector<std::int64_t> values;
    for (std::uint64_t value : division_operands()) {
        values.push_back(static_cast<std::int64_t>(value));
        // Halving first keeps the value within INT64_MAX, so the negation cannot overflow.
        values.push_back(0 - static_cast<std::int64_t>(value >> 1));
    }
    for (std::int64_t dividend : values)
        for (std::int64_t divisor : values) {
            // Both cases are undefined on the host: the second quotient would be 2^63, one more
            // than INT64_MAX.
            if (divisor == 0 || (dividend == INT64_MIN && divisor == -1))
                continue;
            std::int64_t remainder = 12345;
            std::int64_t quotient = dos_divide_signed(dividend, divisor, &remainder);
            // Division truncates towards zero and the remainder takes the dividend's sign: -7 by 2
            // gives -3 and -1.
            ASSERT_EQ(quotient, dividend / divisor) << dividend << " / " << divisor;
            ASSERT_EQ(remainder, dividend % divisor) << dividend << " % " << divisor;
        }
}

// What the hardware would trap on gives a defined answer instead.
TEST(divide64, a_zero_divisor_and_the_one_overflow_give_their_documented_answers)
{
    // Starts at a value other than the 1988 expected, so the check proves that the remainder was
    // stored; the 5 below serves the same end.
    std::uint64_t remainder = 0;
    EXPECT_EQ(dos_divide_unsigned(1988, 0, &remainder), ~0ULL);
    EXPECT_EQ(remainder, 1988u);
    std::int64_t signed_remainder = 5;
    EXPECT_EQ(dos_divide_signed(INT64_MIN, -1, &signed_remainder), INT64_MIN);
    EXPECT_EQ(signed_remainder, 0);
}

}  // namespace
