// The guess of the walk's next searches, held against the walk's rule in
// platform.h: the pattern the walk builds for a subdirectory is the one the
// guess recognises, for exactly the subdirectories the walk enters and whose
// pattern fits.
#include "platform/walk_guess.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// The walk's pattern for the child `name` of the directory part `parent`.
std::string walk_pattern(const std::string &parent, const std::string &name)
{
    return parent + name + walk_separator + walk_every_name;
}

}  // namespace

TEST(walk_guess, the_walk_searches_what_it_enters_and_what_fits)
{
    // A directory part of 60 bytes: a child's pattern is 60 + name + 4.
    const std::string parent = "C:\\" + std::string(56, 'P') + "\\";
    ASSERT_EQ(parent.size(), 60u);
    struct row {
        std::string name;
        std::uint8_t attribute;
        bool searched;
    };
    const row rows[] = {
        {"SUB", attr_directory, true},
        {"SUB", attr_directory | attr_hidden | attr_system, true},
        {"FILE.TXT", attr_archive, false},
        {"LABEL", attr_volume, false},
        {".", attr_directory, false},
        {"..", attr_directory, false},
        {".hidden", attr_directory, false},
        {"A\\B", attr_directory, false},     // names another directory
        {std::string(15, 'N'), attr_directory, true},   // a pattern of exactly 79 bytes
        {std::string(16, 'N'), attr_directory, false},  // 80: reported, not searched
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        std::string pattern = walk_pattern(parent, r.name);
        bool fits = pattern.size() <= walk_longest_pattern;
        EXPECT_EQ(r.searched, walk_descends(r.name.c_str(), r.attribute) && fits &&
                                  r.name.find(walk_separator) == std::string::npos);
        EXPECT_EQ(walk_searches_child(parent.size(), r.name.c_str(), r.name.size(), r.attribute), r.searched);
        if (!r.searched)
            continue;
        const char *name = nullptr;
        std::size_t length = 0;
        std::size_t directory_length = pattern.size() - (sizeof walk_every_name - 1);
        ASSERT_TRUE(predicted_child(pattern.c_str(), directory_length, parent.size(), &name, &length));
        EXPECT_EQ(std::string(name, length), r.name);
    }
}

TEST(walk_guess, only_the_walks_own_pattern_is_a_predicted_child)
{
    const std::string parent = "C:\\TOP\\";
    struct row {
        std::string pattern;
        bool predicted;
        std::string name;
    };
    const row rows[] = {
        {"C:\\TOP\\SUB\\*.*", true, "SUB"},
        {"C:\\TOP\\SUB\\*", true, "SUB"},
        {"C:\\TOP\\SUB\\*.TXT", false, ""},  // another pattern
        {"C:\\TOP\\SUB\\X\\*.*", false, ""}, // a grandchild
        {"C:\\TOP\\A/B\\*.*", false, ""},    // a path in a name
        {"C:\\TOP\\\\*.*", false, ""},       // no name
        {"C:\\TOP\\*.*", false, ""},         // the parent itself
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.pattern);
        std::size_t directory_length = r.pattern.rfind('\\') + 1;
        const char *name = nullptr;
        std::size_t length = 0;
        bool predicted = predicted_child(r.pattern.c_str(), directory_length, parent.size(), &name, &length);
        EXPECT_EQ(predicted, r.predicted);
        if (predicted) {
            EXPECT_EQ(std::string(name, length), r.name);
        }
    }
}

TEST(walk_guess, later_in_walk_is_depth_first_order)
{
    using place = std::vector<std::uint32_t>;
    struct row {
        place a, b;
        bool later;
    };
    const row rows[] = {
        {{0, 2}, {0, 1}, true},       // a later sibling
        {{0, 1}, {0, 2}, false},
        {{0, 1, 0}, {0, 1}, true},    // a child after its parent
        {{0, 1, 9}, {0, 2}, false},   // a child of an earlier sibling first
        {{0, 1}, {0, 1}, false},
    };
    for (const row &r : rows)
        EXPECT_EQ(later_in_walk(r.a, r.b), r.later);
}
