/*
 * Plain loops that stand in for the C library's memory and string functions. None of them checks
 * for null or knows the size of a destination, so the caller must provide the room, and apart from
 * dos_strnlen the string functions rely on a terminator.
 */
#include "platform/dos/c_text.h"

// Byte at a time: the program copies lines and paths of tens of bytes, and
// the compiler must not turn these loops back into calls of memcpy or
// memset (the DOS build compiles with -fno-tree-loop-distribute-patterns).

void *dos_memcpy(void *to, const void *from, std::size_t count)
{
    auto *out = static_cast<unsigned char *>(to);
    const auto *in = static_cast<const unsigned char *>(from);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = in[i];
    return to;
}

void *dos_memmove(void *to, const void *from, std::size_t count)
{
    auto *out = static_cast<unsigned char *>(to);
    const auto *in = static_cast<const unsigned char *>(from);
    // Overlapping with the source ahead: copy from the end.
    if (out > in && out < in + count) {
        // The index runs from count down to 1, because an unsigned one can't drop below 0 to end
        // the loop.
        for (std::size_t i = count; i > 0; --i)
            out[i - 1] = in[i - 1];
        return to;
    }
    // With the destination below the source, going forward reads each byte before it is
    // overwritten.
    for (std::size_t i = 0; i < count; ++i)
        out[i] = in[i];
    return to;
}

void *dos_memset(void *to, int value, std::size_t count)
{
    auto *out = static_cast<unsigned char *>(to);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(value);
    return to;
}

int dos_memcmp(const void *a, const void *b, std::size_t count)
{
    const auto *left = static_cast<const unsigned char *>(a);
    const auto *right = static_cast<const unsigned char *>(b);
    // Bytes compare as unsigned, so 0x80 ranks above 0x7F whatever the sign of char.
    for (std::size_t i = 0; i < count; ++i)
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    return 0;
}

std::size_t dos_strlen(const char *text)
{
    std::size_t length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

std::size_t dos_strnlen(const char *text, std::size_t most)
{
    std::size_t length = 0;
    // The bound is tested first, so text[most] is never read and the text needs no terminator
    // within it.
    while (length < most && text[length] != '\0')
        ++length;
    return length;
}

char *dos_strcpy(char *to, const char *from)
{
    std::size_t i = 0;
    // The test follows the copy, so the terminator is copied too.
    do
        to[i] = from[i];
    while (from[i++] != '\0');
    return to;
}

char *dos_strcat(char *to, const char *from)
{
    dos_strcpy(to + dos_strlen(to), from);
    return to;
}

int dos_strcmp(const char *a, const char *b)
{
    const auto *left = reinterpret_cast<const unsigned char *>(a);
    const auto *right = reinterpret_cast<const unsigned char *>(b);
    while (*left != '\0' && *left == *right) {
        ++left;
        ++right;
    }
    // A text that ends first meets its terminator against a larger byte and ranks lower: "AB"
    // against "ABC" gives -1.
    return *left == *right ? 0 : (*left < *right ? -1 : 1);
}

char *dos_strchr(const char *text, int c)
{
    char wanted = static_cast<char>(c);
    for (;; ++text) {
        // Testing for the match before the end lets a search for '\0' return the terminator's
        // position.
        if (*text == wanted)
            return const_cast<char *>(text);
        if (*text == '\0')
            return nullptr;
    }
}
