// The C library's and libgcc's names for the functions the DOS program
// brings itself: the logic calls memcpy, snprintf and the rest through the
// headers of platform/dos/include, and the compiler calls memcpy, memset
// and the 64-bit divisions on its own.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dos/c_format.h"
#include "platform/dos/c_text.h"
#include "platform/dos/divide64.h"

extern "C" {

// The loop in dos_memcpy has to stay a loop: if the compiler turned it into a call of memcpy, the
// two would call each other without end. The same holds for memset below.
void *memcpy(void *to, const void *from, std::size_t count) { return dos_memcpy(to, from, count); }
void *memmove(void *to, const void *from, std::size_t count) { return dos_memmove(to, from, count); }
void *memset(void *to, int value, std::size_t count) { return dos_memset(to, value, count); }
int memcmp(const void *a, const void *b, std::size_t count) { return dos_memcmp(a, b, count); }
std::size_t strlen(const char *text) { return dos_strlen(text); }
std::size_t strnlen(const char *text, std::size_t most) { return dos_strnlen(text, most); }
char *strcpy(char *to, const char *from) { return dos_strcpy(to, from); }
char *strcat(char *to, const char *from) { return dos_strcat(to, from); }
int strcmp(const char *a, const char *b) { return dos_strcmp(a, b); }
char *strchr(const char *text, int c) { return dos_strchr(text, c); }

int vsnprintf(char *out, std::size_t size, const char *format, std::va_list arguments)
{
    return dos_vsnprintf(out, size, format, arguments);
}

// A variable argument list can't be handed on to another "..." function, so this opens the list
// itself and calls dos_vsnprintf, as dos_snprintf does.
int snprintf(char *out, std::size_t size, const char *format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    int length = dos_vsnprintf(out, size, format, arguments);
    va_end(arguments);
    return length;
}

// libgcc's, with its signatures.
std::uint64_t __udivdi3(std::uint64_t dividend, std::uint64_t divisor);
std::uint64_t __umoddi3(std::uint64_t dividend, std::uint64_t divisor);
std::uint64_t __udivmoddi4(std::uint64_t dividend, std::uint64_t divisor, std::uint64_t *remainder);
std::int64_t __divdi3(std::int64_t dividend, std::int64_t divisor);
std::int64_t __moddi3(std::int64_t dividend, std::int64_t divisor);
std::int64_t __divmoddi4(std::int64_t dividend, std::int64_t divisor, std::int64_t *remainder);

// dos_divide_unsigned writes its remainder without testing the pointer, so it gets a local one,
// and the caller's may be null. That division must do without 64-bit '/' and '%' on values wider
// than 32 bits, which the compiler would turn into calls back to here.
std::uint64_t __udivmoddi4(std::uint64_t dividend, std::uint64_t divisor, std::uint64_t *remainder)
{
    std::uint64_t rest = 0;
    std::uint64_t quotient = dos_divide_unsigned(dividend, divisor, &rest);
    if (remainder != nullptr)
        *remainder = rest;
    return quotient;
}

// For -7 by 2 the quotient is -3 and the remainder -1. A divisor of 0 doesn't trap: the quotient
// is -1 for a dividend of 0 or more and 1 for a negative one, and the remainder is the dividend.
std::int64_t __divmoddi4(std::int64_t dividend, std::int64_t divisor, std::int64_t *remainder)
{
    std::int64_t rest = 0;
    std::int64_t quotient = dos_divide_signed(dividend, divisor, &rest);
    if (remainder != nullptr)
        *remainder = rest;
    return quotient;
}

// The quotient alone, and the remainder alone, of the same divisions.
std::uint64_t __udivdi3(std::uint64_t dividend, std::uint64_t divisor)
{
    // The null pointer says that the remainder isn't wanted.
    return __udivmoddi4(dividend, divisor, nullptr);
}

std::int64_t __divdi3(std::int64_t dividend, std::int64_t divisor)
{
    return __divmoddi4(dividend, divisor, nullptr);
}

std::uint64_t __umoddi3(std::uint64_t dividend, std::uint64_t divisor)
{
    // The quotient is dropped. With a divisor of 0 the result is the dividend itself.
    std::uint64_t remainder = 0;
    __udivmoddi4(dividend, divisor, &remainder);
    return remainder;
}

std::int64_t __moddi3(std::int64_t dividend, std::int64_t divisor)
{
    // The remainder takes the dividend's sign, so -7 by 2 gives -1 and 7 by -2 gives 1.
    std::int64_t remainder = 0;
    __divmoddi4(dividend, divisor, &remainder);
    return remainder;
}

}  // extern "C"
