/*
 * Holds split_path, directory_length, last_name and merge_path to exact results, mostly through
 * tables that pair a path with the parts it should give. The flags word tells which parts were
 * found: 0x01 stands for a wildcard, 0x02 for an extension, 0x04 for a name, 0x08 for a directory
 * and 0x10 for a drive. split_path cuts the parts it stores, while directory_length and last_name
 * look at the path uncut.
 */
#include <gtest/gtest.h>

#include <string>

#include "paths/paths.h"

namespace {

struct split_case {
    const char *path;
    const char *drive;
    const char *directory;
    const char *name;
    const char *extension;
    unsigned flags;
};

// The last dot of the last component starts the extension, so A.B.X gives A.B and .X, and a
// closing dot alone still sets 0x02. A last component of . or .. goes to the directory. A wildcard
// in the directory does not set 0x01: DIR*\FILE gives 0x0C.
const split_case split_cases[] = {
    {"C:\\WORK\\LETTERS\\MEMO.TXT", "C:", "\\WORK\\LETTERS\\", "MEMO", ".TXT", 0x1E},
    {"*.TXT", "", "", "*", ".TXT", 0x07},
    {"C:..", "C:", "..", "", "", 0x18},
    {"A.B.X", "", "", "A.B", ".X", 0x06},
    {"README.", "", "", "README", ".", 0x06},
    {"LONGFILENAME.TEXT", "", "", "LONGFILE", ".TEX", 0x06},
    {"X:Y:Z", "X:", "", "Y:Z", "", 0x14},
    // A colon counts only in the second position.
    {":AB\\C", "", ":AB\\", "C", "", 0x0C},
    {"AB:C", "", "", "AB:C", "", 0x04},
    {"   C:\\A B\\C D", "C:", "\\A B\\", "C D", "", 0x1C},
    {"work/sub/*.c", "", "work/sub/", "*", ".c", 0x0F},
    {"\\", "", "\\", "", "", 0x08},
    {".", "", ".", "", "", 0x08},
    {"SUB\\..", "", "SUB\\..", "", "", 0x08},
    {"C:.\\", "C:", ".\\", "", "", 0x18},
    {"a.b\\..c", "", "a.b\\", ".", ".c", 0x0E},
    {"C:\\A\\...", "C:", "\\A\\", "..", ".", 0x1E},  // three dots are a name, not a dots component
    {"C:", "C:", "", "", "", 0x10},
    {"", "", "", "", "", 0x00},
    {"?", "", "", "?", "", 0x05},
    {"DIR*\\FILE", "", "DIR*\\", "FILE", "", 0x0C},
    {"c:\\games\\", "c:", "\\games\\", "", "", 0x18},
};

TEST(split_path, splits_each_case_into_its_parts_and_flags)
{
    for (const split_case &c : split_cases) {
        // The buffers start with undefined contents, so an expected empty string needs split_path
        // to write a terminator for a part that is absent.
        char drive[drive_size], directory[directory_size], name[name_size], extension[extension_size];
        unsigned flags = split_path(c.path, drive, directory, name, extension);
        EXPECT_EQ(flags, c.flags) << c.path;
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(directory, c.directory) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(extension, c.extension) << c.path;
    }
}

TEST(split_path, stores_only_the_parts_asked_for_and_empties_them_first)
{
    char drive[drive_size] = "Q:";
    char directory[directory_size] = "stale";
    // A null pointer skips storing a part, not finding it: 0x06 still reports the name and
    // extension.
    EXPECT_EQ(split_path("MEMO.TXT", drive, directory, nullptr, nullptr), 0x06u);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(directory, "");
}

TEST(split_path, cuts_the_directory_to_65_and_reads_80_characters_at_most)
{
    std::string long_directory = "\\" + std::string(70, 'D') + "\\";
    char directory[directory_size];
    split_path(long_directory.c_str(), nullptr, directory, nullptr, nullptr);
    // The directory has 1 + 70 + 1 = 72 characters, so the cut to 65 also loses its closing
    // separator.
    EXPECT_EQ(std::string(directory), long_directory.substr(0, 65));

    // The 81st character and beyond are not read: the star below is past them.
    std::string path = "C:\\W\\" + std::string(80, 'N') + "*";
    char name[name_size];
    unsigned flags = split_path(path.c_str(), nullptr, nullptr, name, nullptr);
    EXPECT_EQ(flags & split_wildcards, 0u);
    EXPECT_STREQ(name, "NNNNNNNN");
}

TEST(split_path, directory_length_measures_the_directory_it_would_cut)
{
    EXPECT_EQ(directory_length("C:\\WORK\\MEMO.TXT"), 6u);
    // The two leading blanks are not counted, but the closing dots are part of the directory.
    EXPECT_EQ(directory_length("  sub\\.."), 6u);
    EXPECT_EQ(directory_length("MEMO"), 0u);
    std::string long_path = "/" + std::string(100, 'x') + "/name";
    // 1 + 100 + 1: neither the 65 stored nor the 80 read by split_path limits the measure.
    EXPECT_EQ(directory_length(long_path.c_str()), 102u);
}

TEST(split_path, last_name_is_the_whole_last_component_uncut)
{
    const struct {
        const char *path;
        const char *last;
    } cases[] = {
        {"C:\\WORK\\LONGFILENAME.TEXT", "LONGFILENAME.TEXT"},
        {"  with space", "with space"},
        {"c:Documents", "Documents"},
        {"/home/u/Downloads/", ""},
        {"sub\\..", ""},
        {"a/.", ""},
        {"C:", ""},
        {"x/...", "..."},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(last_name(c.path), c.last) << c.path;
    // Past the 80 characters that split_path reads.
    std::string long_path = "C:\\W\\" + std::string(100, 'N');
    EXPECT_EQ(std::string(last_name(long_path.c_str())), std::string(100, 'N'));
}

TEST(split_path, split_then_merge_shortens_long_names_and_closes_directories)
{
    char drive[drive_size], directory[directory_size], name[name_size], extension[extension_size];
    split_path("c:\\work\\LONGFILENAME.TEXT", drive, directory, name, extension);
    char out[path_size];
    ASSERT_TRUE(merge_path(out, sizeof out, drive, directory, name, extension));
    EXPECT_STREQ(out, "c:\\work\\LONGFILE.TEX");
}

}  // namespace
