// snprintf and vsnprintf for the DOS program, which has no C library, with
// a dos_ prefix so that the host's tests can hold them against the host's
// own (c_names.cpp gives them their C names in the DOS build).
//
// Conversions: d i u o x X c s %, with the flags - + space 0 #, a width and a
// precision (digits or *), and the lengths hh h l ll j z t. Anything else
// after a % is copied as it stands. As C has it: at most size - 1 bytes and
// a terminator are stored (nothing when size is 0), and the length the whole
// text would have is returned.
#pragma once

#include <cstdarg>
#include <cstddef>

int dos_vsnprintf(char *out, std::size_t size, const char *format, std::va_list arguments);
int dos_snprintf(char *out, std::size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
