#include "platform/dos/divide64.h"

std::uint64_t dos_divide_unsigned(std::uint64_t dividend, std::uint64_t divisor,
                                  std::uint64_t *remainder)
{
    if (divisor == 0) {
        *remainder = dividend;
        return ~std::uint64_t{0};
    }
    // Both within 32 bits: the processor's own division.
    if ((dividend >> 32) == 0 && (divisor >> 32) == 0) {
        auto low = static_cast<std::uint32_t>(dividend);
        auto by = static_cast<std::uint32_t>(divisor);
        *remainder = low % by;
        return low / by;
    }
    // Otherwise one bit at a time, from the dividend's highest bit down.
    int bits = 64;
    while (bits > 0 && ((dividend >> (bits - 1)) & 1) == 0)
        --bits;
    std::uint64_t quotient = 0;
    std::uint64_t rest = 0;
    for (int bit = bits - 1; bit >= 0; --bit) {
        // rest < divisor here, so a carry out of the shift means rest is
        // larger than any divisor.
        bool carry = (rest >> 63) != 0;
        rest = rest << 1 | ((dividend >> bit) & 1);
        quotient <<= 1;
        if (carry || rest >= divisor) {
            rest -= divisor;
            quotient |= 1;
        }
    }
    *remainder = rest;
    return quotient;
}

std::int64_t dos_divide_signed(std::int64_t dividend, std::int64_t divisor, std::int64_t *remainder)
{
    // Magnitudes in unsigned arithmetic, so that the most negative value has
    // one too.
    auto top = static_cast<std::uint64_t>(dividend);
    auto bottom = static_cast<std::uint64_t>(divisor);
    if (dividend < 0)
        top = 0 - top;
    if (divisor < 0)
        bottom = 0 - bottom;
    std::uint64_t rest = 0;
    std::uint64_t quotient = dos_divide_unsigned(top, bottom, &rest);
    if ((dividend < 0) != (divisor < 0))
        quotient = 0 - quotient;
    if (dividend < 0)
        rest = 0 - rest;
    // Back to signed modulo 2^64, as g++ converts.
    *remainder = static_cast<std::int64_t>(rest);
    return static_cast<std::int64_t>(quotient);
}
