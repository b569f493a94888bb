#include "platform/name_match.h"

#include <cstring>

#include "paths/characters.h"

namespace {

// Glob matching over pattern[0, pattern_length). On a mismatch it only ever
// returns to the last star seen: an earlier star can never do better than a
// later one, which keeps it free of exponential backtracking.
bool glob(const char *pattern, std::size_t pattern_length, const char *name)
{
    std::size_t p = 0;
    std::size_t star = pattern_length;  // none yet
    const char *resume = nullptr;
    while (*name != '\0') {
        if (p < pattern_length && pattern[p] == '*') {
            star = p++;
            resume = name;
        } else if (p < pattern_length &&
                   (pattern[p] == '?' || upper_case(pattern[p]) == upper_case(*name))) {
            ++p;
            ++name;
        } else if (star != pattern_length) {
            p = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern_length && pattern[p] == '*')
        ++p;
    return p == pattern_length;
}

}  // namespace

bool name_matches(const char *pattern, const char *name)
{
    std::size_t length = std::strlen(pattern);
    if (glob(pattern, length, name))
        return true;
    return length >= 2 && pattern[length - 2] == '.' && pattern[length - 1] == '*' &&
           glob(pattern, length - 2, name);
}
