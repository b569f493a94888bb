/*
 * Checks how complete_path turns a typed argument into a full DOS path, using a fake volume in
 * place of real drives. The fixture resets that volume before each test and makes WORK the current
 * directory of C, so a test may change a directory without touching the next. The complete helper
 * gathers the path, the wildcard flag and the printed message of one call, which lets refusals be
 * checked by their message as well as their result.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "platform/fake/fake_volume.h"
#include "report/settings.h"
#include "tests/capture.h"

namespace {

struct completion {
    bool completed;
    std::string path;
    bool wildcards;
    std::string message;
};

completion complete(const char *argument)
{
    // A call that reports success without writing a path gives "untouched" and fails the
    // comparison. After a refusal the buffer is not looked at and the path is left empty.
    char out[path_size] = "untouched";
    // The flag is a global shared between calls; clearing it keeps an earlier wildcard from
    // showing up in this result.
    path_has_wildcards = false;
    bool completed = false;
    std::string message = printed_by([&] { completed = complete_path(argument, out); });
    return {completed, completed ? out : "", path_has_wildcards, message};
}

class complete_path : public testing::Test {
protected:
    void SetUp() override
    {
        fake_reset();
        fake_current_directory('C', "WORK");
    }
};

TEST_F(complete_path, fills_in_the_current_drive_and_directory)
{
    // A bare name gets drive and directory, but "SUB\" gets only the drive. Names are cut to eight
    // characters and extensions to three, so LONGFILENAME.TEXT ends as LONGFILE.TEX.
    struct {
        const char *argument;
        const char *completed;
        bool wildcards;
    } cases[] = {
        {"sub", "C:\\WORK\\sub", false},
        {"c:readme", "c:\\WORK\\readme", false},
        {"\\", "C:\\", false},
        {"a:\\games\\", "a:\\games\\", false},
        {"SUB\\", "C:SUB\\", false},
        {"*.txt", "C:\\WORK\\*.txt", true},
        {"C:\\WORK\\LONGFILENAME.TEXT", "C:\\WORK\\LONGFILE.TEX", false},
        {"q:docs", "q:\\docs", false},  // no such drive: its root
        {"  .", "C:.\\", false},
        {"", "C:\\WORK\\", false},
    };
    for (const auto &c : cases) {
        completion result = complete(c.argument);
        EXPECT_TRUE(result.completed) << c.argument;
        EXPECT_EQ(result.path, c.completed) << c.argument;
        EXPECT_EQ(result.wildcards, c.wildcards) << c.argument;
        EXPECT_EQ(result.message, "") << c.argument;
    }
}

TEST_F(complete_path, takes_the_root_without_a_second_backslash)
{
    fake_current_directory('D', "");
    EXPECT_EQ(complete("d:x").path, "d:\\x");
}

TEST_F(complete_path, refuses_a_current_directory_beyond_the_dos_limit)
{
    // 63 characters is the longest directory accepted; the two added below make 65, which is
    // refused rather than cut.
    std::string longest(63, 'L');
    fake_current_directory('C', longest.c_str());
    EXPECT_EQ(complete("x").path, "C:\\" + longest + "\\x");

    std::string too_long = longest + "\\M";
    fake_current_directory('C', too_long.c_str());
    completion result = complete("x");
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.message, "current directory too long: " + too_long);
    EXPECT_EQ(complete("\\given\\").path, "C:\\given\\");  // not asked for
}

TEST_F(complete_path, refuses_a_current_directory_it_cannot_read)
{
    fake_current_directory_unreadable('C');
    completion result = complete("sub");
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.message, "current directory cannot be read");
}

TEST_F(complete_path, refuses_a_path_that_would_be_cut_to_another_directory)
{
    std::string directory = "\\" + std::string(64, 'd') + "\\";  // 66 characters
    completion result = complete((directory + "x").c_str());
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.message, "path too long: " + directory + "x");

    // The longest parts together are 79 characters: they always fit.
    std::string fits = "C:\\" + std::string(63, 'd') + "\\NAMENAME.EXT";
    EXPECT_EQ(complete(fits.c_str()).path, fits);
    // The same 79 characters, now with the directory supplied by the drive: 3 for "C:\", 63, a
    // backslash and 12 for the name.
    fake_current_directory('C', std::string(63, 'c').c_str());
    result = complete("NAMENAME.EXT");
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.path.size(), 79u);

    // The backslash in the middle makes both the directory and the name far too long, and the
    // message must still carry the whole argument.
    std::string huge(100000, 'z');
    huge[50000] = '\\';
    result = complete(huge.c_str());
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.message, "path too long: " + huge);
}

}  // namespace
