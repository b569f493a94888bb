#include "platform/windows/ansi.h"

#include <climits>

#include <windows.h>

#include "platform/platform.h"

bool append_wide(const char *text, std::size_t length, wchar_t *out, std::size_t size,
                 std::size_t *used)
{
    if (*used >= size || size - *used > INT_MAX || length > INT_MAX)
        return false;
    out[*used] = L'\0';
    if (length == 0)
        return true;
    // One place is kept for the terminator.
    int room = static_cast<int>(size - *used - 1);
    int written = room == 0 ? 0
                            : MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text,
                                                  static_cast<int>(length), out + *used, room);
    if (written <= 0)
        return false;
    *used += static_cast<std::size_t>(written);
    out[*used] = L'\0';
    return true;
}

// The names come in the ANSI code page (see to_ansi).
bool names_are_utf8() { return GetACP() == CP_UTF8; }

bool to_ansi(const wchar_t *text, char *out, std::size_t size)
{
    if (size == 0 || size > INT_MAX)
        return false;
    // UTF-8 holds every character and takes neither the flag nor a default.
    bool utf8 = GetACP() == CP_UTF8;
    int written = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, text, -1, out,
                                      static_cast<int>(size), utf8 ? nullptr : "?", nullptr);
    if (written <= 0) {
        out[0] = '\0';
        return false;
    }
    return true;
}
