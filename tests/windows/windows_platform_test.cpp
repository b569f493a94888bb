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

#include "platform/windows/ansi.h"
#include "platform/windows/file_time.h"
#include "platform/windows/find_data.h"

namespace {

FILETIME raw_file_time(std::uint64_t ticks)
{
    FILETIME file;
    file.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    file.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return file;
}

class windows_platform : public testing::Test {
protected:
    void SetUp() override
    {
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
    char letter = '\0';
};

TEST_F(windows_platform, matches_the_long_names_itself_and_never_the_short_ones)
{
    // b.txtx has a short name such as B~1.TXT, which the host's own
    // matching would find with *.TXT.
    for (const char *name : {"A.TXT", "a2.txt", "b.txtx", "README", "long name.text"})
        make_file(name);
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
    set_attributes("READONLY", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    make_file("HIDDEN");
    set_attributes("HIDDEN", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    make_file("SYSTEM");
    set_attributes("SYSTEM", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    make_directory("DIR");
    // A read-only directory is made in the end-to-end tree: wine keeps no
    // read-only bit that SetFileAttributes gives a directory.
    struct {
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
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(entry->attribute, e.attribute) << e.name;
    }
    const found_entry *plain = entry_named(all, "PLAIN");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->attribute & 0x17, 0) << "archive may be set, nothing else";
}

TEST(windows_find_data, keeps_the_dos_bits_and_drops_the_directory_bit_of_a_link)
{
    constexpr DWORD directory = FILE_ATTRIBUTE_DIRECTORY;
    constexpr DWORD reparse = FILE_ATTRIBUTE_REPARSE_POINT;
    constexpr DWORD cloud_placeholder_tag = 0x9000001A;  // a OneDrive folder, say
    struct {
        DWORD host;
        DWORD tag;
        std::uint8_t dos;
    } cases[] = {
        {directory, 0, 0x10},
        {directory | reparse, IO_REPARSE_TAG_SYMLINK, 0x00},
        {directory | reparse, IO_REPARSE_TAG_MOUNT_POINT, 0x00},
        {directory | reparse | FILE_ATTRIBUTE_READONLY, IO_REPARSE_TAG_SYMLINK, 0x01},
        {directory | reparse, 0, 0x00},  // as wine gives the host's links
        {directory | reparse, cloud_placeholder_tag, 0x10},
        {directory | reparse | FILE_ATTRIBUTE_HIDDEN, cloud_placeholder_tag, 0x12},
        {FILE_ATTRIBUTE_ARCHIVE | reparse, IO_REPARSE_TAG_SYMLINK, 0x20},
        {directory, IO_REPARSE_TAG_SYMLINK, 0x10},  // a tag counts only on a reparse point
        {FILE_ATTRIBUTE_NORMAL, 0, 0x00},
        {FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_COMPRESSED,
         0, 0x20},
        {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | directory |
             FILE_ATTRIBUTE_ARCHIVE,
         0, 0x37},
        {directory | FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_OFFLINE, 0, 0x10},
    };
    for (const auto &c : cases) {
        WIN32_FIND_DATAW data{};
        data.dwFileAttributes = c.host;
        data.dwReserved0 = c.tag;
        EXPECT_EQ(entry_attribute(data), c.dos) << std::hex << c.host << " " << c.tag;
    }
}

TEST(windows_find_data, joins_the_two_halves_of_the_size)
{
    struct {
        DWORD high, low;
        std::int64_t size;
    } cases[] = {
        {0, 0, 0},
        {0, 0xFFFFFFFFu, 4294967295LL},
        {1, 0, 4294967296LL},
        {1, 5, 4294967301LL},
        {0x7FFFFFFFu, 0xFFFFFFFFu, INT64_MAX},
    };
    for (const auto &c : cases) {
        WIN32_FIND_DATAW data{};
        data.nFileSizeHigh = c.high;
        data.nFileSizeLow = c.low;
        EXPECT_EQ(entry_size(data), c.size) << c.high << ":" << c.low;
    }
}

TEST(windows_file_time, packs_moments_the_host_calendar_cannot_hold)
{
    struct {
        std::uint64_t ticks;  // 100 ns since 1601-01-01 00:00 UTC
        std::uint16_t date, time;
    } cases[] = {
        {0, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {0x7FFFFFFFFFFFFFFFull, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        {0xFFFFFFFFFFFFFFFFull, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
    };
    for (const auto &c : cases) {
        std::uint16_t date = 0;
        std::uint16_t time = 0;
        pack_file_time(raw_file_time(c.ticks), &date, &time);
        EXPECT_EQ(date, c.date) << std::hex << c.ticks;
        EXPECT_EQ(time, c.time) << std::hex << c.ticks;
    }
}

TEST_F(windows_platform, current_directory_is_the_drives_own_without_its_root)
{
    make_directory("SUB");
    ASSERT_TRUE(SetCurrentDirectoryA(host("SUB").c_str()));
    EXPECT_EQ(current_drive(), letter - 'A');
    std::string expected = root.substr(3) + "\\SUB";
    char out[MAX_PATH];
    std::size_t length = 0;
    ASSERT_EQ(current_directory(letter - 'A' + 1, out, sizeof out, &length),
              directory_status::ok);
    EXPECT_EQ(std::string(out), expected);
    EXPECT_EQ(length, expected.size());

    char drive_root[] = {letter, ':', '\\', '\0'};
    ASSERT_TRUE(SetCurrentDirectoryA(drive_root));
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
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, out, sizeof out, "?",
                               &replaced) > 0 &&
           !replaced;
}

TEST_F(windows_platform, a_name_beyond_the_code_page_shows_question_marks_and_names_no_other)
{
    if (GetACP() == CP_UTF8 || code_page_holds(omega))
        GTEST_SKIP() << "the code page holds the omega";
    std::wstring base = wide(root) + L"\\";
    std::wstring odd = std::wstring(L"x") + omega + L"y";
    ASSERT_TRUE(CreateDirectoryW((base + odd).c_str(), nullptr));
    HANDLE file = CreateFileW((base + L"f" + omega + L".txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // The look-alikes exist too, and must never stand in for them.
    make_directory("xOy");
    make_file("xOy\\OTHER.TXT");
    make_file("fO.txt");
    EXPECT_EQ(find_names(dos("*.*")),
              (std::vector<std::string>{".", "..", "f?.txt", "fO.txt", "x?y", "xOy"}));
    EXPECT_EQ(find_names(dos("x?y\\*.*")), std::vector<std::string>{});

    ASSERT_TRUE(SetCurrentDirectoryW((base + odd).c_str()));
    char out[MAX_PATH];
    std::size_t length = 0;
    ASSERT_EQ(current_directory(letter - 'A' + 1, out, sizeof out, &length),
              directory_status::ok);
    EXPECT_EQ(std::string(out), root.substr(3) + "\\x?y");
}

TEST(windows_ansi, converts_only_what_fits_with_its_terminator)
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
    std::size_t used = 0;
    ASSERT_TRUE(append_wide("C:", 2, out, 8, &used));
    ASSERT_TRUE(append_wide("\\DIR", 4, out, 8, &used));
    EXPECT_EQ(std::wstring(out), L"C:\\DIR");
    EXPECT_FALSE(append_wide("XY", 2, out, 8, &used));
    EXPECT_EQ(used, 6u);
}

TEST_F(windows_platform, a_letter_without_a_drive_has_no_current_directory)
{
    char missing = contract_missing_drive();
    for (int drive : {missing - 'A' + 1, 0, 27, -1}) {
        char out[16] = "x";
        std::size_t length = 7;
        EXPECT_EQ(current_directory(drive, out, sizeof out, &length),
                  directory_status::no_drive)
            << drive;
        EXPECT_EQ(out[0], '\0') << drive;
        EXPECT_EQ(length, 0u) << drive;
    }
}

TEST(windows_system_date, is_todays_local_date_as_the_c_runtime_tells_it)
{
    int before[3];
    int after[3];
    system_date(&before[0], &before[1], &before[2]);
    std::time_t now = std::time(nullptr);
    const std::tm *local = std::localtime(&now);
    ASSERT_NE(local, nullptr);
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
