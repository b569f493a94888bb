// Conversions between the program's narrow names and the host's wide ones.
#include <cstring>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/windows/windows_fixture.h"
#include "platform/windows/ansi.h"

namespace {

// The size counts the terminator: "abc" fits in 4 and not in 3, and even the empty text needs 1.
TEST(ansi, converts_only_what_fits_with_its_terminator)
{
    struct {
        const char *text;
        std::size_t size;
        bool fits;
    } cases[] = {
        {"", 1, true}, {"", 0, false}, {"abc", 4, true}, {"abc", 3, false}, {"abc", 1, false},
    };
    for (const auto &c : cases) {
        std::wstring text = wide(c.text);
        // Filled beforehand so that a missing terminator shows: "abc" without one would read as
        // "abczzzz".
        char narrow[8] = "zzzzzzz";
        EXPECT_EQ(to_ansi(text.c_str(), narrow, c.size), c.fits) << c.text << " " << c.size;
        if (c.fits) {
            EXPECT_EQ(std::string(narrow), c.text);
        }

        wchar_t out[8] = L"zzzzzzz";
        std::size_t used = 0;
        EXPECT_EQ(append_wide(c.text, std::strlen(c.text), out, c.size, &used), c.fits)
            << c.text << " " << c.size;
        if (c.fits) {
            EXPECT_EQ(std::wstring(out), text);
            EXPECT_EQ(used, text.size());
        }
    }
    // Appending goes on where the last one ended.
    wchar_t out[8];
    // Holds the length without the terminator, so the next append overwrites that terminator: 2
    // for the drive, then 2 + 4 = 6.
    std::size_t used = 0;
    ASSERT_TRUE(append_wide("C:", 2, out, 8, &used));
    ASSERT_TRUE(append_wide("\\DIR", 4, out, 8, &used));
    EXPECT_EQ(std::wstring(out), L"C:\\DIR");
    // 6 + 2 characters and the terminator need 9 places out of 8. A refused append leaves the
    // count as it was.
    EXPECT_FALSE(append_wide("XY", 2, out, 8, &used));
    EXPECT_EQ(used, 6u);
}

}  // namespace
