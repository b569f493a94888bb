// The characters of DOS path texts, read alike by every part of the program.
#pragma once

// A backslash or a slash separates components, as on MS-DOS.
inline bool is_separator(char c) { return c == '\\' || c == '/'; }

// DOS names have no case: the ASCII letters a to z stand for A to Z, and
// every other byte for itself.
inline char upper_case(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
