#include "platform/walk_guess.h"

#include <cstring>

#include "platform/platform.h"

namespace {

// The patterns that list a whole directory: the walk's, and the shorter
// one that means the same.
bool every_name(const char *pattern)
{
    return std::strcmp(pattern, walk_every_name) == 0 || std::strcmp(pattern, "*") == 0;
}

}  // namespace

bool walk_searches_child(std::size_t parent_length, const char *name, std::size_t name_length,
                         std::uint8_t attribute)
{
    // A name with a backslash in it is no one component of a DOS path: the
    // path the walk would give it names another directory.
    std::size_t pattern_length = parent_length + name_length + 1 + sizeof walk_every_name - 1;
    return walk_descends(name, attribute) && std::memchr(name, walk_separator, name_length) == nullptr &&
           pattern_length <= walk_longest_pattern;
}

bool predicted_child(const char *pattern, std::size_t directory_length, std::size_t parent_length,
                     const char **name, std::size_t *length)
{
    // "PARENT\NAME\*.*" and nothing else: the pattern the walk gives a
    // subdirectory.
    if (directory_length < parent_length || !every_name(pattern + directory_length))
        return false;
    const char *child = pattern + parent_length;
    std::size_t child_length = directory_length - parent_length;
    if (child_length <= 1 || pattern[directory_length - 1] != walk_separator ||
        std::memchr(child, walk_separator, child_length - 1) != nullptr ||
        std::memchr(child, '/', child_length - 1) != nullptr)
        return false;
    *name = child;
    *length = child_length - 1;
    return true;
}

bool later_in_walk(const std::vector<std::uint32_t> &a, const std::vector<std::uint32_t> &b) { return a > b; }
