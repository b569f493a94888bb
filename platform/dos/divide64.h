// 64-bit division for the DOS program. The compiler calls libgcc's
// __udivdi3 and its kin for every 64-bit division, and the 32-bit libgcc
// the host has is code for protected mode: c_names.cpp gives these the
// libgcc names in the DOS build. Only 32-bit divisions and 64-bit shifts,
// subtractions and comparisons are used, which the compiler emits inline.
#pragma once

#include <cstdint>

// The quotient of `dividend` by `divisor`, the remainder in `*remainder`.
// A divisor of 0 gives a quotient of all ones and the dividend as the
// remainder (no trap, unlike the hardware's division).
std::uint64_t dos_divide_unsigned(std::uint64_t dividend, std::uint64_t divisor,
                                  std::uint64_t *remainder);

// As C++ divides: the quotient rounded towards zero, the remainder with the
// dividend's sign. The most negative value divided by -1 wraps to itself.
std::int64_t dos_divide_signed(std::int64_t dividend, std::int64_t divisor, std::int64_t *remainder);
