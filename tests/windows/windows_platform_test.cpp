// The Win32 platform on real trees made in the host's temporary directory,
// with exact write times. Times are read in the host's zone, which must be
// UTC (TZ=UTC under wine).
#include "platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include "tests/find_all.h"
#include "tests/platform_contract.h"
#include "tests/windows/windows_fixture.h"

namespace {

// Compares what the platform's search, current directory and date functions answer with a tree
// made directly through the Win32 API. SetUp takes a new root and its drive letter from the
// contract fixture, a test fills the root with the makers here, and TearDown leaves and deletes
// it. Paths handed to the platform come from dos(), those handed to the host from host(), and both
// are full paths with the drive.
class windows_platform : public testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT that fails inside returns only from that function, so the lines below still
        // run. With an empty root the letter becomes '\0', and gtest then skips the test body but
        // still calls TearDown.
        contract_set_up();
        root = contract_path("");
        letter = root[0];
    }

    void TearDown() override { contract_tear_down(); }

    std::string host(const std::string &relative) const { return root + "\\" + relative; }

    // The DOS form of a path below the root, with the drive.
    std::string dos(const std::string &relative) const { return host(relative); }

    void set_time(const std::string &relative, const FILETIME &written)
    {
        // Backup semantics let CreateFile open a directory as well as a file, and the right to
        // write attributes is all that SetFileTime needs.
        HANDLE file = CreateFileA(host(relative).c_str(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << relative;
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written)) << relative;
        CloseHandle(file);
    }

    void make_file(const std::string &relative, const std::string &content = "",
                   const contract_moment &written = contract_default_moment)
    {
        HANDLE file = CreateFileA(host(relative).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << relative;
        DWORD wrote = 0;
        EXPECT_TRUE(WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &wrote,
                              nullptr));
        CloseHandle(file);
        // Set once the content is written and the handle closed, as writing would put the present
        // time in its place.
        set_time(relative, file_time_of(written));
    }

    void make_directory(const std::string &relative)
    {
        ASSERT_TRUE(CreateDirectoryA(host(relative).c_str(), nullptr)) << relative;
    }

    void set_attributes(const std::string &relative, DWORD attributes)
    {
        ASSERT_TRUE(SetFileAttributesA(host(relative).c_str(), attributes)) << relative;
    }

    std::string root;
    // The drive of root. current_drive() counts it from A = 0, current_directory() from A = 1, so
    // C is 2 to the one and 3 to the other.
    char letter = '\0';
};

TEST_F(windows_platform, matches_the_long_names_itself_and_never_the_short_ones)
{
    // b.txtx has a short name such as B~1.TXT, which the host's own
    // matching would find with *.TXT.
    for (const char *name : {"A.TXT", "a2.txt", "b.txtx", "README", "long name.text"})
        make_file(name);
    // The question mark must take a character, so A?.* finds a2.txt but not A.TXT. A name without
    // a dot still matches .*, as README does. B*.TXT and *.T find nothing because the whole
    // extension counts: txtx is not TXT.
    struct {
        const char *pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.TXT", {"A.TXT", "a2.txt"}},
        {"A?.*", {"a2.txt"}},
        {"readme.*", {"README"}},
        {"*.TEXT", {"long name.text"}},
        {"LONG*", {"long name.text"}},
        {"B*.TXT", {}},
        {"*.T", {}},
        {"nothing*", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(find_names(dos(c.pattern)), c.names) << c.pattern;
}

TEST_F(windows_platform, attributes_are_the_hosts_dos_bits)
{
    make_file("PLAIN");
    make_file("READONLY");
    // SetFileAttributes replaces the whole set, so the archive bit is given again to make the
    // value exact: 0x01 and 0x20 are the 0x21 expected below.
    set_attributes("READONLY", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    make_file("HIDDEN");
    set_attributes("HIDDEN", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    make_file("SYSTEM");
    set_attributes("SYSTEM", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    make_directory("DIR");
    // A read-only directory is made in the end-to-end tree: wine keeps no
    // read-only bit that SetFileAttributes gives a directory.
    struct {
        // Hidden (0x02), system (0x04) and directory (0x10) entries are found only if the mask has
        // their bit. Read-only and archive never keep an entry out: 0x31 loses HIDDEN and SYSTEM,
        // and 0x00 still finds READONLY.
        std::uint8_t mask;
        std::vector<std::string> names;
    } cases[] = {
        {0x37, {".", "..", "DIR", "HIDDEN", "PLAIN", "READONLY", "SYSTEM"}},
        {0x27, {"HIDDEN", "PLAIN", "READONLY", "SYSTEM"}},
        {0x31, {".", "..", "DIR", "PLAIN", "READONLY"}},
        {0x00, {"PLAIN", "READONLY"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(find_names(dos("*.*"), c.mask), c.names) << int(c.mask);
    std::vector<found_entry> all = find_all(dos("*.*"));
    struct {
        const char *name;
        std::uint8_t attribute;
    } expected[] = {
        {"READONLY", 0x21},
        {"HIDDEN", 0x22},
        {"SYSTEM", 0x24},
        {"DIR", 0x10},
    };
    for (const auto &e : expected) {
        const found_entry *entry = entry_named(all, e.name);
        // Stops the test before a missing entry is dereferenced below.
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(entry->attribute, e.attribute) << e.name;
    }
    const found_entry *plain = entry_named(all, "PLAIN");
    ASSERT_NE(plain, nullptr);
    // 0x17 is read-only, hidden, system and directory together. The archive bit is left out
    // because the host may set it on a new file.
    EXPECT_EQ(plain->attribute & 0x17, 0) << "archive may be set, nothing else";
}

TEST_F(windows_platform, current_directory_is_the_drives_own_without_its_root)
{
    make_directory("SUB");
    ASSERT_TRUE(SetCurrentDirectoryA(host("SUB").c_str()));
    EXPECT_EQ(current_drive(), letter - 'A');
    // Cuts the drive, colon and first backslash: C:\Temp\x becomes Temp\x\SUB.
    std::string expected = root.substr(3) + "\\SUB";
    char out[MAX_PATH];
    std::size_t length = 0;
    ASSERT_EQ(current_directory(letter - 'A' + 1, out, sizeof out, &length),
              directory_status::ok);
    EXPECT_EQ(std::string(out), expected);
    EXPECT_EQ(length, expected.size());

    // The backslash matters: a bare C: means the current directory on that drive, not its root.
    char drive_root[] = {letter, ':', '\\', '\0'};
    ASSERT_TRUE(SetCurrentDirectoryA(drive_root));
    // Spoils the earlier answer, so that an empty string below proves the call wrote one.
    out[0] = 'x';
    ASSERT_EQ(current_directory(letter - 'A' + 1, out, sizeof out, &length),
              directory_status::ok);
    EXPECT_EQ(std::string(out), "");
    EXPECT_EQ(length, 0u);
}

// An omega, which the Western code page (wine's) lacks and would give as
// the look-alike 'O'.
const wchar_t omega = L'\u03A9';

bool code_page_holds(wchar_t c)
{
    wchar_t text[] = {c, L'\0'};
    char out[8];
    BOOL replaced = FALSE;
    // Without the best-fit flag the conversion would pass off a look-alike as the character
    // itself. With it, a character the page lacks becomes the question mark and sets `replaced`.
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, out, sizeof out, "?",
                               &replaced) > 0 &&
           !replaced;
}

TEST_F(windows_platform, a_name_beyond_the_code_page_shows_question_marks_and_names_no_other)
{
    // UTF-8 is asked first because WideCharToMultiByte fails there when given the `replaced`
    // pointer, and code_page_holds would wrongly answer no.
    if (GetACP() == CP_UTF8 || code_page_holds(omega))
        GTEST_SKIP() << "the code page holds the omega";
    std::wstring base = wide(root) + L"\\";
    std::wstring odd = std::wstring(L"x") + omega + L"y";
    // Made through the wide calls, since the ANSI ones could not carry the omega.
    ASSERT_TRUE(CreateDirectoryW((base + odd).c_str(), nullptr));
    HANDLE file = CreateFileW((base + L"f" + omega + L".txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // The look-alikes exist too, and must never stand in for them.
    make_directory("xOy");
    // Tells the two directories apart: if the search in x?y below found OTHER.TXT, it would have
    // opened xOy instead.
    make_file("xOy\\OTHER.TXT");
    make_file("fO.txt");
    EXPECT_EQ(find_names(dos("*.*")),
              (std::vector<std::string>{".", "..", "f?.txt", "fO.txt", "x?y", "xOy"}));
    // The question mark shown for the omega is no way back to the directory: used in a path it
    // must find nothing, neither the real entry nor its look-alike.
    EXPECT_EQ(find_names(dos("x?y\\*.*")), std::vector<std::string>{});

    ASSERT_TRUE(SetCurrentDirectoryW((base + odd).c_str()));
    char out[MAX_PATH];
    std::size_t length = 0;
    ASSERT_EQ(current_directory(letter - 'A' + 1, out, sizeof out, &length),
              directory_status::ok);
    EXPECT_EQ(std::string(out), root.substr(3) + "\\x?y");
}

TEST_F(windows_platform, a_letter_without_a_drive_has_no_current_directory)
{
    char missing = contract_missing_drive();
    // The number of a letter without a drive, Q being 17, then values outside 1 to 26 on both
    // sides.
    for (int drive : {missing - 'A' + 1, 0, 27, -1}) {
        // The buffer and length start with something in them, so the checks below show that a
        // failed call clears both.
        char out[16] = "x";
        std::size_t length = 7;
        EXPECT_EQ(current_directory(drive, out, sizeof out, &length),
                  directory_status::no_drive)
            << drive;
        EXPECT_EQ(out[0], '\0') << drive;
        EXPECT_EQ(length, 0u) << drive;
    }
}

TEST_F(windows_platform, system_date_is_todays_local_date_as_the_c_runtime_tells_it)
{
    int before[3];
    int after[3];
    // Read on both sides of the runtime's own reading, so that midnight between two of them cannot
    // fail the test.
    system_date(&before[0], &before[1], &before[2]);
    std::time_t now = std::time(nullptr);
    const std::tm *local = std::localtime(&now);
    ASSERT_NE(local, nullptr);
    // Copied at once, as localtime returns storage that later calls may overwrite. Years count
    // from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    int runtime[3] = {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
    system_date(&after[0], &after[1], &after[2]);
    // The day may turn between the readings; the runtime's is one of them.
    bool same_as_before = std::equal(runtime, runtime + 3, before);
    bool same_as_after = std::equal(runtime, runtime + 3, after);
    EXPECT_TRUE(same_as_before || same_as_after)
        << runtime[0] << "-" << runtime[1] << "-" << runtime[2] << " against " << before[0] << "-"
        << before[1] << "-" << before[2];
}

}  // namespace
