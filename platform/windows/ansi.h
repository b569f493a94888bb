// Text between the program, which speaks the ANSI code page as its command
// line does, and the host's own names in UTF-16.
#pragma once

#include <cstddef>

// Converts `length` bytes of `text` and appends them, terminated, at
// out[*used] (of `size` wide characters); false when they are not valid
// text of the code page or do not fit.
bool append_wide(const char *text, std::size_t length, wchar_t *out, std::size_t size,
                 std::size_t *used);

// Converts the terminated `text` into `out` (of `size` bytes). A character
// the code page cannot hold becomes '?', which no host name contains, rather
// than a look-alike that could name another file. False when it does not
// fit.
bool to_ansi(const wchar_t *text, char *out, std::size_t size);
