#include <cstring>

#include "report/report.h"

size_total total_size;

void add_to_total(std::int64_t size)
{
    std::uint64_t low = total_size.low + static_cast<std::uint64_t>(size);
    std::uint64_t carry = low < total_size.low ? 1 : 0;
    // A negative size is added as its two's complement, extended to the
    // sum's 128 bits.
    std::uint64_t extension = size < 0 ? ~std::uint64_t{0} : 0;
    total_size.low = low;
    total_size.high += extension + carry;
}

namespace {

// The sum as eight 16-bit limbs, most significant first, so that dividing
// it by 10,000 takes only 32-bit arithmetic (a 16-bit host has no more).
void to_limbs(std::uint64_t high, std::uint64_t low, std::uint32_t limbs[8])
{
    for (int i = 0; i < 4; ++i) {
        limbs[3 - i] = static_cast<std::uint32_t>((high >> (16 * i)) & 0xFFFF);
        limbs[7 - i] = static_cast<std::uint32_t>((low >> (16 * i)) & 0xFFFF);
    }
}

// Divides the limbs by 10,000 in place; returns the remainder.
std::uint32_t divide_by_10000(std::uint32_t limbs[8])
{
    std::uint32_t remainder = 0;
    for (int i = 0; i < 8; ++i) {
        std::uint32_t part = remainder << 16 | limbs[i];
        limbs[i] = part / 10000;
        remainder = part % 10000;
    }
    return remainder;
}

bool is_zero(const std::uint32_t limbs[8])
{
    for (int i = 0; i < 8; ++i)
        if (limbs[i] != 0)
            return false;
    return true;
}

}  // namespace

void format_total(const size_total &total, char out[total_digits_size])
{
    std::uint64_t high = total.high;
    std::uint64_t low = total.low;
    bool negative = (high >> 63) != 0;
    if (negative) {
        high = ~high;
        low = ~low + 1;
        if (low == 0)
            ++high;
    }
    std::uint32_t limbs[8];
    to_limbs(high, low, limbs);

    // Filled from the end: at most 39 digits, a sign and the terminator.
    char digits[total_digits_size];
    std::size_t start = sizeof digits - 1;
    digits[start] = '\0';
    do {
        std::uint32_t group = divide_by_10000(limbs);
        bool last = is_zero(limbs);
        for (int i = 0; i < 4 && (!last || group != 0 || i == 0); ++i) {
            digits[--start] = static_cast<char>('0' + group % 10);
            group /= 10;
        }
    } while (!is_zero(limbs));
    if (negative)
        digits[--start] = '-';
    std::memcpy(out, digits + start, sizeof digits - start);
}
