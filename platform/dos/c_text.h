// The memory and string functions of the C library, for the DOS program,
// which has no C library. The names carry a dos_ prefix so that the host's
// tests can hold them against the host's own functions; c_names.cpp gives
// them their C names in the DOS build.
#pragma once

#include <cstddef>

void *dos_memcpy(void *to, const void *from, std::size_t count);
void *dos_memmove(void *to, const void *from, std::size_t count);
void *dos_memset(void *to, int value, std::size_t count);
int dos_memcmp(const void *a, const void *b, std::size_t count);
std::size_t dos_strlen(const char *text);
std::size_t dos_strnlen(const char *text, std::size_t most);
char *dos_strcpy(char *to, const char *from);
char *dos_strcat(char *to, const char *from);
int dos_strcmp(const char *a, const char *b);
char *dos_strchr(const char *text, int c);
