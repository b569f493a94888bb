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

#include "platform/windows/ansi.h"
#include "platform/windows/file_time.h"
#include "platform/windows/find_data.h"

namespace {

std::vector<std::string> find_names(const std::string &pattern, std::uint8_t mask = all_but_volume)
{
    std::vector<std::string> names;
    for (const found_entry &entry : find_all(pattern, mask))
        names.push_back(entry.name);
    return names;
}

const found_entry *entry_named(const std::vector<found_entry> &entries, const std::string &name)
{
    for (const found_entry &entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

struct moment {
    int year, month, day, hour, minute, second;
};

FILETIME file_time_of(const moment &m)
{
    SYSTEMTIME system{};
    system.wYear = static_cast<WORD>(m.year);
    system.wMonth = static_cast<WORD>(m.month);
    system.wDay = static_cast<WORD>(m.day);
    system.wHour = static_cast<WORD>(m.hour);
    system.wMinute = static_cast<WORD>(m.minute);
    system.wSecond = static_cast<WORD>(m.second);
    FILETIME file{};
    EXPECT_TRUE(SystemTimeToFileTime(&system, &file)) << m.year;
    return file;
}

FILETIME raw_file_time(std::uint64_t ticks)
{
    FILETIME file;
    file.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    file.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return file;
}

std::uint16_t dos_date(int year, int month, int day)
{
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

std::uint16_t dos_time(int hour, int minute, int second)
{
    return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

std::wstring wide(const std::string &text)
{
    std::wstring out(text.size() + 1, L'\0');
    int written = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &out[0],
                                      static_cast<int>(out.size()));
    EXPECT_GT(written, 0) << text;
    out.resize(written > 0 ? static_cast<std::size_t>(written) - 1 : 0);
    return out;
}

// In UTF-16 throughout, so that names beyond the code page go too. Sets
// every attribute back to normal first: a read-only entry cannot be
// deleted.
void remove_tree(const std::wstring &path)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                             (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
            if (directory) {
                remove_tree(child);
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &data));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

// A drive letter that names no drive here.
char missing_drive()
{
    DWORD drives = GetLogicalDrives();
    for (char letter = 'Q'; letter <= 'Y'; ++letter) {
        if ((drives & (1u << (letter - 'A'))) == 0)
            return letter;
    }
    return '\0';
}

class windows_platform : public testing::Test {
protected:
    void SetUp() override
    {
        TIME_ZONE_INFORMATION zone;
        DWORD kind = GetTimeZoneInformation(&zone);
        ASSERT_TRUE(zone.Bias == 0 && kind != TIME_ZONE_ID_DAYLIGHT &&
                    (kind == TIME_ZONE_ID_UNKNOWN || zone.DaylightBias == 0))
            << "the tests read times in UTC: run them with TZ=UTC";
        ASSERT_NE(GetCurrentDirectoryA(sizeof saved_cwd, saved_cwd), 0u);
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
        char name[64];
        std::snprintf(name, sizeof name, "morvelis-%lu-%lu", GetCurrentProcessId(),
                      GetTickCount());
        root = std::string(temp) + name;
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr)) << root;
        ASSERT_GT(root.size(), 3u);
        ASSERT_EQ(root.compare(1, 2, ":\\"), 0) << root;
        letter = root[0];
    }

    void TearDown() override
    {
        SetCurrentDirectoryA(saved_cwd);
        if (!root.empty())
            remove_tree(wide(root));
    }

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
                   const moment &written = {1990, 6, 15, 12, 0, 0})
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

    char saved_cwd[MAX_PATH];
    std::string root;
    char letter = '\0';
};

TEST_F(windows_platform, lists_dot_entries_first_then_names_in_byte_order)
{
    for (const char *name : {"b.txtx", "Zeta", "a2.txt", "_u", "A.TXT", "~t"})
        make_file(name);
    make_directory("SUB");
    std::vector<std::string> expected = {".",  "..",     "A.TXT",  "SUB", "Zeta",
                                         "_u", "a2.txt", "b.txtx", "~t"};
    EXPECT_EQ(find_names(dos("*.*")), expected);
}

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

TEST_F(windows_platform, resolves_both_separators_empty_components_and_the_drive)
{
    make_directory("SUB");
    make_directory("SUB\\X");
    make_file("SUB\\X\\IN.TXT");
    ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
    std::string drive = std::string(1, letter) + ":";
    std::string rooted = root.substr(2);  // "\...", without the drive
    std::vector<std::string> expected = {".", "..", "IN.TXT"};
    for (const std::string &pattern : {
             std::string("SUB\\X\\*.*"),
             std::string("sub/x/*.*"),
             std::string("SUB//X\\\\*.*"),
             std::string(".\\SUB\\X\\..\\X\\*.*"),
             drive + "SUB\\X\\*.*",
             std::string(1, static_cast<char>(letter - 'A' + 'a')) + ":SUB\\X\\*.*",
             drive + rooted + "\\SUB\\X\\*.*",
             rooted + "/SUB/X/*.*",
             drive + "/" + rooted.substr(1) + "\\\\SUB\\X\\*.*",
         })
        EXPECT_EQ(find_names(pattern), expected) << pattern;
}

TEST_F(windows_platform, a_search_that_names_nothing_or_matches_nothing_fails)
{
    make_directory("SUB");
    make_file("FILE.TXT");
    ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
    char missing = missing_drive();
    ASSERT_NE(missing, '\0');
    for (const std::string &pattern : {
             dos("NOPE\\*.*"),
             dos("FILE.TXT\\*.*"),
             dos("SUB\\*.TXT"),
             std::string("NOPE\\*.*"),
             std::string(1, missing) + ":\\*.*",
             std::string(1, missing) + ":*.*",
             std::string("1:\\*.*"),
             dos(""),
         }) {
        search_record record{};
        EXPECT_FALSE(find_first(pattern.c_str(), all_but_volume, &record)) << pattern;
        EXPECT_EQ(record.handle, 0) << pattern;
    }
}

TEST_F(windows_platform, the_drive_root_has_no_dot_entries)
{
    std::string drive_root = std::string(1, letter) + ":\\*.*";
    for (const std::string &name : find_names(drive_root)) {
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
    }
    EXPECT_FALSE(find_names(drive_root).empty());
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

TEST_F(windows_platform, sizes_are_exact_beyond_four_gigabytes)
{
    const std::int64_t size = (5LL << 30) + 3;
    HANDLE file = CreateFileA(host("BIG.BIN").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Sparse, so that the host need not find 5 GiB of room.
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    make_file("SMALL", "12345");
    std::vector<found_entry> all = find_all(dos("*.*"));
    const found_entry *big = entry_named(all, "BIG.BIN");
    const found_entry *small = entry_named(all, "SMALL");
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(big->size, size);
    EXPECT_EQ(small->size, 5);
}

TEST_F(windows_platform, times_are_local_packed_and_clamped_to_the_dos_range)
{
    struct {
        const char *name;
        moment written;
        std::uint16_t date, time;
    } cases[] = {
        {"TYPICAL", {1988, 8, 2, 10, 30, 0}, dos_date(1988, 8, 2), dos_time(10, 30, 0)},
        {"ODD", {1999, 12, 31, 23, 59, 59}, dos_date(1999, 12, 31), dos_time(23, 59, 58)},
        {"FIRST", {1980, 1, 1, 0, 0, 0}, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"BEFORE", {1979, 12, 31, 23, 59, 59}, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"ANCIENT", {1700, 3, 1, 8, 0, 0}, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"LAST", {2107, 12, 31, 23, 59, 59}, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        {"AFTER", {2108, 1, 1, 0, 0, 0}, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        {"FAR", {2300, 6, 1, 12, 0, 0}, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
    };
    for (const auto &c : cases)
        make_file(c.name, "", c.written);
    std::vector<found_entry> all = find_all(dos("*.*"));
    for (const auto &c : cases) {
        const found_entry *entry = entry_named(all, c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->date, c.date) << c.name;
        EXPECT_EQ(entry->time, c.time) << c.name;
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

TEST_F(windows_platform, an_inner_search_leaves_the_outer_one_where_it_was)
{
    make_directory("A");
    make_directory("B");
    make_file("A\\ONE");
    make_file("A\\TWO");
    make_file("C");
    std::vector<std::string> outer;
    std::vector<std::string> inner;
    search_record record{};
    ASSERT_TRUE(find_first(dos("*.*").c_str(), all_but_volume, &record));
    do {
        outer.push_back(record.name);
        if (outer.back() == "A")
            for (const std::string &name : find_names(dos("A\\*.*")))
                inner.push_back(name);
    } while (find_next(&record));
    EXPECT_EQ(outer, (std::vector<std::string>{".", "..", "A", "B", "C"}));
    EXPECT_EQ(inner, (std::vector<std::string>{".", "..", "ONE", "TWO"}));
}

TEST_F(windows_platform, find_close_ends_a_search_early_and_is_harmless_twice)
{
    make_file("ONE");
    make_file("TWO");
    search_record record{};
    ASSERT_TRUE(find_first(dos("*.*").c_str(), all_but_volume, &record));
    EXPECT_NE(record.handle, 0);
    find_close(&record);
    EXPECT_EQ(record.handle, 0);
    find_close(&record);
    EXPECT_EQ(record.handle, 0);
    EXPECT_FALSE(find_next(&record));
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

TEST_F(windows_platform, current_directory_too_long_for_the_buffer_is_cut_with_its_full_length)
{
    ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
    std::string expected = root.substr(3);
    for (std::size_t size : {std::size_t{1}, std::size_t{5}, expected.size()}) {
        std::vector<char> out(size, 'x');
        std::size_t length = 0;
        ASSERT_EQ(current_directory(letter - 'A' + 1, out.data(), size, &length),
                  directory_status::ok);
        EXPECT_EQ(std::string(out.data()), expected.substr(0, size - 1)) << size;
        EXPECT_EQ(length, expected.size()) << size;
    }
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
    char missing = missing_drive();
    ASSERT_NE(missing, '\0');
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
