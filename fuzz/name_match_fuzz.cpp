// The name matcher of every non-DOS platform on arbitrary patterns and
// names, against a plain dynamic-programming matcher: the same answer for
// every pair, in time proportional to the product of the lengths (a run
// over the time limit, as with "*a*a*a*a*a*b" patterns that backtrack, is a
// finding).
//
// Input: the pattern, a zero byte, the name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/name_match.h"

namespace {

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// matches[i][j]: pattern[i..] matches name[j..].
bool reference_glob(const std::string &pattern, const std::string &name)
{
    std::size_t p = pattern.size();
    std::size_t n = name.size();
    std::vector<std::vector<char>> matches(p + 1, std::vector<char>(n + 1, 0));
    matches[p][n] = 1;
    for (std::size_t i = p; i-- > 0;) {
        for (std::size_t j = n + 1; j-- > 0;) {
            if (pattern[i] == '*')
                matches[i][j] = matches[i + 1][j] || (j < n && matches[i][j + 1]);
            else
                matches[i][j] = j < n && (pattern[i] == '?' || fold(pattern[i]) == fold(name[j])) &&
                                matches[i + 1][j + 1];
        }
    }
    return matches[0][0] != 0;
}

bool reference(const std::string &pattern, const std::string &name)
{
    if (reference_glob(pattern, name))
        return true;
    std::size_t length = pattern.size();
    return length >= 2 && pattern.compare(length - 2, 2, ".*") == 0 &&
           reference_glob(pattern.substr(0, length - 2), name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const void *zero = std::memchr(data, 0, size);
    std::size_t split = zero == nullptr ? size : static_cast<std::size_t>(static_cast<const std::uint8_t *>(zero) - data);
    std::string pattern(text, split);
    std::string name = split < size ? std::string(text + split + 1, size - split - 1) : std::string();
    name = name.substr(0, std::strlen(name.c_str()));
    bool matches = name_matches(pattern.c_str(), name.c_str());
    // The reference is quadratic in memory too: long pairs test the time alone.
    if ((pattern.size() + 1) * (name.size() + 1) <= (1u << 20) && matches != reference(pattern, name))
        std::abort();
    return 0;
}
