// The POSIX platform on real trees made in a temporary directory, with
// exact modification times read in UTC.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/find_all.h"

namespace {

std::vector<std::string> names_of(const std::vector<found_entry> &entries)
{
    std::vector<std::string> names;
    for (const found_entry &entry : entries)
        names.push_back(entry.name);
    return names;
}

std::vector<std::string> find_names(const std::string &pattern, std::uint8_t mask = all_but_volume)
{
    return names_of(find_all(pattern, mask));
}

const found_entry *entry_named(const std::vector<found_entry> &entries, const std::string &name)
{
    for (const found_entry &entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Seconds since 1970 of a UTC moment, without relying on timegm.
std::time_t utc(int year, int month, int day, int hour, int minute, int second)
{
    // Days from civil, after Howard Hinnant's algorithm.
    int y = month <= 2 ? year - 1 : year;
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    return static_cast<std::time_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

std::uint16_t dos_date(int year, int month, int day)
{
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

std::uint16_t dos_time(int hour, int minute, int second)
{
    return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

std::string dos_form(const std::string &host_path)
{
    std::string dos = "C:";
    for (char c : host_path)
        dos += c == '/' ? '\\' : c;
    return dos;
}

class posix_platform : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        saved_cwd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(saved_cwd, 0);
        const char *tmp = std::getenv("TMPDIR");
        std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
        std::string templ = base + "/morvelis-platform-XXXXXX";
        std::vector<char> buffer(templ.begin(), templ.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr) << std::strerror(errno);
        char real[PATH_MAX];
        ASSERT_NE(realpath(buffer.data(), real), nullptr);
        root = real;
        dos_root = dos_form(root);
    }

    void TearDown() override
    {
        if (saved_cwd >= 0) {
            EXPECT_EQ(fchdir(saved_cwd), 0);
            close(saved_cwd);
        }
        if (!root.empty()) {
            std::string command = "chmod -R u+rwx '" + root + "' && rm -rf '" + root + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
        setenv("TZ", "UTC", 1);
        tzset();
    }

    std::string host(const std::string &relative) const { return root + "/" + relative; }

    void set_time(const std::string &relative, std::time_t moment, int flags = 0)
    {
        timespec times[2] = {{moment, 0}, {moment, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, host(relative).c_str(), times, flags), 0)
            << relative << ": " << std::strerror(errno);
    }

    bool holds_time(const std::string &relative, std::time_t moment) const
    {
        struct stat status;
        return lstat(host(relative).c_str(), &status) == 0 && status.st_mtime == moment;
    }

    void make_file(const std::string &relative, std::time_t moment = utc(1990, 6, 15, 12, 0, 0),
                   off_t size = 0, mode_t mode = 0644)
    {
        int fd = open(host(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << relative << ": " << std::strerror(errno);
        if (size > 0) {
            EXPECT_EQ(ftruncate(fd, size), 0) << relative << ": " << std::strerror(errno);
        }
        close(fd);
        ASSERT_EQ(chmod(host(relative).c_str(), mode), 0);
        set_time(relative, moment);
    }

    void make_dir(const std::string &relative)
    {
        ASSERT_EQ(mkdir(host(relative).c_str(), 0755), 0) << relative << ": " << std::strerror(errno);
    }

    void make_link(const std::string &relative, const std::string &target)
    {
        ASSERT_EQ(symlink(target.c_str(), host(relative).c_str()), 0) << relative;
    }

    void enter(const std::string &relative)
    {
        ASSERT_EQ(chdir(relative.empty() ? root.c_str() : host(relative).c_str()), 0);
    }

    int saved_cwd = -1;
    std::string root;      // host path, no trailing '/'
    std::string dos_root;  // the same as a DOS path: C:\tmp\morvelis-platform-...
};

using names = std::vector<std::string>;

}  // namespace

TEST_F(posix_platform, lists_dot_entries_first_then_names_in_byte_order)
{
    for (const char *name : {"b", "B", "a.txt", "Zed", "_x", "-dash", "!bang", ".profile"})
        make_file(name);
    make_dir("sub");
    EXPECT_EQ(find_names(dos_root + "\\*.*"),
              (names{".", "..", "!bang", "-dash", ".profile", "B", "Zed", "_x", "a.txt", "b",
                     "sub"}));
}

TEST_F(posix_platform, matches_the_last_component_with_wildcards_without_case)
{
    for (const char *name : {"MEMO.TXT", "notes.txt", "README", "readme.md", "a.txt", "ab.txt",
                             "archive.tar.gz", "x"})
        make_file(name);
    struct {
        const char *pattern;
        names expected;
    } cases[] = {
        {"*.*", {".", "..", "MEMO.TXT", "README", "a.txt", "ab.txt", "archive.tar.gz", "notes.txt",
                 "readme.md", "x"}},
        {"*", {".", "..", "MEMO.TXT", "README", "a.txt", "ab.txt", "archive.tar.gz", "notes.txt",
               "readme.md", "x"}},
        {"*.TXT", {"MEMO.TXT", "a.txt", "ab.txt", "notes.txt"}},
        {"?.txt", {"a.txt"}},
        {"??.TXT", {"ab.txt"}},
        {"Readme.*", {"README", "readme.md"}},
        {"*.gz", {"archive.tar.gz"}},
        {"memo.txt", {"MEMO.TXT"}},
        {"A*", {"a.txt", "ab.txt", "archive.tar.gz"}},
        {"?", {".", "x"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(find_names(dos_root + "\\" + c.pattern), c.expected) << c.pattern;
}

TEST_F(posix_platform, a_search_that_matches_nothing_or_names_nothing_fails)
{
    make_file("MEMO.TXT");
    make_dir("empty");
    const std::string patterns[] = {
        dos_root + "\\*.DOC",
        dos_root + "\\missing\\*.*",
        dos_root + "\\MEMO.TXT\\*.*",      // a file on the way
        dos_root + "\\empty\\*.TXT",
        dos_root + "\\em*\\*.*",           // no wildcards before the last component
        dos_root + "\\",                   // no name to search for
        dos_root + "\\empty\\",
        "",
        "C:",
    };
    for (const std::string &pattern : patterns) {
        search_record record{};
        record.handle = 12345;
        record.error = -1;
        EXPECT_FALSE(find_first(pattern.c_str(), all_but_volume, &record)) << pattern;
        EXPECT_EQ(record.handle, 0) << pattern;
        EXPECT_EQ(record.error, 0) << pattern << ": nothing there to list, nothing lost";
    }
}

TEST_F(posix_platform, a_failed_search_names_a_reason_only_where_entries_there_were_not_given)
{
    make_dir("dir");
    make_file("dir/inside");
    make_file("file");
    make_link("loop", "loop");
    make_link("dangling", "nowhere");
    make_link("to-dir", "dir");
    // Nothing to list: not there, not a directory, links that lead nowhere
    // or round, a name no host directory can have.
    const std::string nothing_there[] = {"missing", "file", "loop", "dangling",
                                         std::string(300, 'n'), "dir\\missing"};
    for (const std::string &rest : nothing_there) {
        search_record record{};
        record.error = -1;
        EXPECT_FALSE(find_first((dos_root + "\\" + rest + "\\*.*").c_str(), all_but_volume, &record))
            << rest;
        EXPECT_EQ(record.error, 0) << rest;
    }
    // Below an open search, a link where the walk goes down is not entered,
    // and is no loss either.
    search_record outer{};
    ASSERT_TRUE(find_first((dos_root + "\\*.*").c_str(), all_but_volume, &outer));
    search_record through_link{};
    through_link.error = -1;
    EXPECT_FALSE(find_first((dos_root + "\\to-dir\\*.*").c_str(), all_but_volume, &through_link));
    EXPECT_EQ(through_link.error, 0);
    find_close(&outer);

    // No descriptor left: the directory is there, its entries are not given.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit lowered = saved;
    lowered.rlim_cur = saved.rlim_cur < 64 ? saved.rlim_cur : 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> taken;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(fd);
    search_record starved{};
    bool found = find_first((dos_root + "\\dir\\*.*").c_str(), all_but_volume, &starved);
    for (int fd : taken)
        close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(starved.handle, 0);
    EXPECT_EQ(starved.error, EMFILE);
    char reason[128];
    search_error_text(starved.error, reason, sizeof reason);
    EXPECT_STREQ(reason, std::strerror(EMFILE));
    EXPECT_EQ(find_names(dos_root + "\\dir\\*.*"), (names{".", "..", "inside"}));
}

TEST_F(posix_platform, resolves_directories_without_case_exact_name_first)
{
    for (const char *name : {"Work", "data", "DATA", "DaTa"})
        make_dir(name);
    make_file("Work/in-work");
    make_file("data/in-data");
    make_file("DATA/in-DATA");
    make_file("DaTa/in-DaTa");
    struct {
        const char *directory;
        const char *expected;
    } cases[] = {
        {"Work", "in-work"}, {"WORK", "in-work"}, {"work", "in-work"},
        {"data", "in-data"}, {"DATA", "in-DATA"}, {"DaTa", "in-DaTa"},
        {"Data", "in-DATA"},  // inexact: the first in byte order
        {"dATA", "in-DATA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(find_names(dos_root + "\\" + c.directory + "\\in-*"), names{c.expected})
            << c.directory;
    // The temporary directory's own components, typed in another case.
    std::string upper = dos_root;
    for (char &ch : upper)
        ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    EXPECT_EQ(find_names(upper + "\\WORK\\*.*"), (names{".", "..", "in-work"}));
}

TEST_F(posix_platform, the_exact_name_wins_even_when_it_is_not_a_directory)
{
    make_file("Notes");
    make_dir("NOTES");
    make_file("NOTES/inside");
    EXPECT_TRUE(find_names(dos_root + "\\Notes\\*.*").empty());
    EXPECT_EQ(find_names(dos_root + "\\NOTES\\*.*"), (names{".", "..", "inside"}));
    EXPECT_EQ(find_names(dos_root + "\\notes\\*.*"), (names{".", "..", "inside"}));
}

TEST_F(posix_platform, drive_c_in_either_case_is_the_host_root_and_no_other_drive_exists)
{
    make_file("MEMO.TXT");
    std::string path = dos_root.substr(2) + "\\*.*";
    EXPECT_EQ(find_names("C:" + path), (names{".", "..", "MEMO.TXT"}));
    EXPECT_EQ(find_names("c:" + path), (names{".", "..", "MEMO.TXT"}));
    EXPECT_EQ(find_names(path), (names{".", "..", "MEMO.TXT"}));
    for (const char *drive : {"A:", "B:", "D:", "d:", "Z:", "1:", "::"})
        EXPECT_TRUE(find_names(drive + path).empty()) << drive;
    enter("");
    for (const char *drive : {"A:", "D:", "z:"})
        EXPECT_TRUE(find_names(std::string(drive) + "*.*").empty()) << drive;
    EXPECT_EQ(find_names("C:*.*"), (names{".", "..", "MEMO.TXT"}));
    EXPECT_EQ(current_drive(), 2);
}

TEST_F(posix_platform, the_root_has_no_dot_entries)
{
    std::vector<std::string> at_root = find_names("C:\\*.*");
    ASSERT_FALSE(at_root.empty());
    EXPECT_NE(at_root[0], ".");
    EXPECT_NE(at_root[0], "..");
    EXPECT_EQ(find_names("C:\\*.*"), find_names("/*"));
    // The root reached through "..", and as the working directory.
    std::string up = dos_root;
    for (char c : root) {
        if (c == '/')
            up += "\\..";
    }
    EXPECT_EQ(find_names(up + "\\*.*"), at_root);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(find_names("*.*"), at_root);
    EXPECT_EQ(find_names("C:..\\*.*"), at_root);
}

TEST_F(posix_platform, a_path_without_a_leading_separator_starts_at_the_working_directory)
{
    make_dir("a");
    make_dir("a/a");
    make_file("a/outer");
    make_file("a/a/inner");
    enter("a");
    names here = {".", "..", "a", "outer"};
    names below = {".", "..", "inner"};
    EXPECT_EQ(find_names("*.*"), here);
    EXPECT_EQ(find_names("C:*.*"), here);
    EXPECT_EQ(find_names("C:.\\*.*"), here);
    EXPECT_EQ(find_names("c:./*.*"), here);
    EXPECT_EQ(find_names("C:a\\*.*"), below);
    EXPECT_EQ(find_names("A\\*.*"), below);
    EXPECT_EQ(find_names("C:a\\..\\*.*"), here);
    EXPECT_EQ(find_names("C:..\\a\\a\\*.*"), below);
    EXPECT_EQ(find_names(dos_root + "\\a\\*.*"), here);
    EXPECT_EQ(find_names("C:\\" + dos_root.substr(3) + "\\a\\a\\*.*"), below);
}

TEST_F(posix_platform, empty_components_are_skipped_and_both_separators_work)
{
    make_dir("work");
    make_dir("work/x");
    make_file("work/x/MEMO.TXT");
    std::string slashed = "C:" + root;  // C:/tmp/...
    names expected = {".", "..", "MEMO.TXT"};
    for (const std::string &pattern :
         {dos_root + "\\work\\x\\*.*", slashed + "/work/x/*.*", dos_root + "\\work//x\\\\*.*",
          "C:\\\\" + dos_root.substr(3) + "\\work\\/x/\\*.*", slashed + "/work\\x/*.*",
          dos_root + "\\.\\work\\.\\x\\*.*"})
        EXPECT_EQ(find_names(pattern), expected) << pattern;
}

TEST_F(posix_platform, attributes_follow_type_and_owner_write_bit)
{
    make_dir("dir");
    make_dir("locked-dir");
    make_file("plain", utc(1990, 1, 1, 0, 0, 0), 0, 0644);
    make_file("read-only", utc(1990, 1, 1, 0, 0, 0), 0, 0444);
    make_file("write-only", utc(1990, 1, 1, 0, 0, 0), 0, 0200);
    make_file("others-write", utc(1990, 1, 1, 0, 0, 0), 0, 0466);
    make_file("nothing", utc(1990, 1, 1, 0, 0, 0), 0, 0000);
    ASSERT_EQ(mkfifo(host("pipe").c_str(), 0644), 0);
    ASSERT_EQ(chmod(host("locked-dir").c_str(), 0555), 0);
    std::vector<found_entry> found = find_all(dos_root + "\\*.*");
    struct {
        const char *name;
        std::uint8_t attribute;
    } cases[] = {
        {".", 0x10},          {"..", 0x10},        {"dir", 0x10},      {"locked-dir", 0x10},
        {"plain", 0x20},      {"read-only", 0x21}, {"write-only", 0x20},
        {"others-write", 0x21}, {"nothing", 0x21},  {"pipe", 0x20},
    };
    EXPECT_EQ(found.size(), std::size(cases));
    for (const auto &c : cases) {
        const found_entry *entry = entry_named(found, c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->attribute, c.attribute) << c.name;
    }
}

TEST_F(posix_platform, symbolic_links_are_entries_of_their_own)
{
    make_dir("target-dir");
    make_file("target-dir/inside", utc(1990, 1, 1, 0, 0, 0), 10);
    make_file("target-file", utc(1990, 1, 1, 0, 0, 0), 1000);
    make_dir("links");
    make_link("links/to-dir", "../target-dir");
    make_link("links/to-file", "../target-file");
    make_link("links/dangling", "nowhere-at-all");
    make_link("links/loop", "loop");
    ASSERT_EQ(chmod(host("target-file").c_str(), 0444), 0);
    for (const char *link : {"links/to-dir", "links/to-file", "links/dangling", "links/loop"})
        set_time(link, utc(2001, 9, 9, 1, 46, 40), AT_SYMLINK_NOFOLLOW);

    std::vector<found_entry> found = find_all(dos_root + "\\links\\*.*");
    EXPECT_EQ(names_of(found), (names{".", "..", "dangling", "loop", "to-dir", "to-file"}));
    struct {
        const char *name;
        std::int64_t size;  // the length of the link's own text
    } cases[] = {
        {"dangling", 14}, {"loop", 4}, {"to-dir", 13}, {"to-file", 14},
    };
    for (const auto &c : cases) {
        const found_entry *entry = entry_named(found, c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->attribute, 0x20) << c.name;
        EXPECT_EQ(entry->size, c.size) << c.name;
        EXPECT_EQ(entry->date, dos_date(2001, 9, 9)) << c.name;
        EXPECT_EQ(entry->time, dos_time(1, 46, 40)) << c.name;
    }
    // A path through a link is resolved as the host resolves it.
    EXPECT_EQ(find_names(dos_root + "\\links\\to-dir\\*.*"), (names{".", "..", "inside"}));
    EXPECT_EQ(find_names(dos_root + "\\links\\TO-DIR\\*.*"), (names{".", "..", "inside"}));
    EXPECT_TRUE(find_names(dos_root + "\\links\\loop\\*.*").empty());
    EXPECT_TRUE(find_names(dos_root + "\\links\\dangling\\*.*").empty());
    EXPECT_TRUE(find_names(dos_root + "\\links\\DANGLING\\*.*").empty());
    // A link to nothing is still the exact name, and wins over a directory
    // that differs from it only in case.
    make_dir("links/DANGLING");
    EXPECT_TRUE(find_names(dos_root + "\\links\\dangling\\*.*").empty());
    EXPECT_EQ(find_names(dos_root + "\\links\\Dangling\\*.*"), (names{".", ".."}));
}

TEST_F(posix_platform, the_mask_admits_directories_only_when_it_holds_0x10)
{
    make_dir("sub");
    make_file("file");
    make_file("locked", utc(1990, 1, 1, 0, 0, 0), 0, 0444);
    struct {
        std::uint8_t mask;
        names expected;
    } cases[] = {
        {0x00, {"file", "locked"}},
        {0x01, {"file", "locked"}},
        {0x06, {"file", "locked"}},
        {0x20, {"file", "locked"}},
        {0x10, {".", "..", "file", "locked", "sub"}},
        {0x37, {".", "..", "file", "locked", "sub"}},
        {0xFF, {".", "..", "file", "locked", "sub"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(find_names(dos_root + "\\*.*", c.mask), c.expected) << int{c.mask};
    EXPECT_TRUE(find_names(dos_root + "\\sub\\*.*", 0x00).empty());
}

TEST_F(posix_platform, times_are_local_packed_and_clamped_to_the_dos_range)
{
    struct {
        const char *name;
        std::time_t moment;
        std::uint16_t date;
        std::uint16_t time;
    } cases[] = {
        {"typical", utc(1988, 8, 1, 13, 45, 31), dos_date(1988, 8, 1), dos_time(13, 45, 30)},
        {"even", utc(1999, 12, 31, 23, 59, 58), dos_date(1999, 12, 31), dos_time(23, 59, 58)},
        {"first", utc(1980, 1, 1, 0, 0, 0), dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"just-before", utc(1979, 12, 31, 23, 59, 59), dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"epoch", 0, dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"negative", utc(1960, 5, 5, 5, 5, 5), dos_date(1980, 1, 1), dos_time(0, 0, 0)},
        {"last", utc(2107, 12, 31, 23, 59, 58), dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        {"just-after", utc(2107, 12, 31, 23, 59, 59), dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        {"far-after", utc(2300, 1, 1, 0, 0, 0), dos_date(2107, 12, 31), dos_time(23, 59, 58)},
    };
    for (const auto &c : cases) {
        make_file(c.name, c.moment);
        if (!holds_time(c.name, c.moment))
            GTEST_SKIP() << "this file system cannot hold the time of " << c.name;
    }
    std::vector<found_entry> found = find_all(dos_root + "\\*.*");
    for (const auto &c : cases) {
        const found_entry *entry = entry_named(found, c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->date, c.date) << c.name;
        EXPECT_EQ(entry->time, c.time) << c.name;
    }

    // Two hours east of UTC, the same moment is two hours later.
    setenv("TZ", "XYZ-2", 1);
    tzset();
    found = find_all(dos_root + "\\typical");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].date, dos_date(1988, 8, 1));
    EXPECT_EQ(found[0].time, dos_time(15, 45, 30));
}

TEST_F(posix_platform, sizes_are_exact_beyond_four_gigabytes)
{
    const off_t big = (off_t{5} << 30) + 3;
    int fd = open(host("big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    int truncated = ftruncate(fd, big);
    int error = errno;
    close(fd);
    if (truncated != 0)
        GTEST_SKIP() << "no sparse file of 5 GiB here: " << std::strerror(error);
    make_file("small", utc(1990, 1, 1, 0, 0, 0), 4097);
    make_file("empty", utc(1990, 1, 1, 0, 0, 0), 0);
    std::vector<found_entry> found = find_all(dos_root + "\\*.*", 0);
    ASSERT_EQ(names_of(found), (names{"big", "empty", "small"}));
    EXPECT_EQ(found[0].size, 5368709123LL);
    EXPECT_EQ(found[1].size, 0);
    EXPECT_EQ(found[2].size, 4097);
}

TEST_F(posix_platform, names_are_the_hosts_own_long_ones_included)
{
    std::string longest(255, 'L');
    std::string spaced = "a long name with blanks.and.dots";
    std::string utf8 = "r\xc3\xa9sum\xc3\xa9.txt";
    for (const std::string &name : {longest, spaced, utf8})
        make_file(name);
    EXPECT_EQ(find_names(dos_root + "\\*.*", 0), (names{longest, spaced, utf8}));
    EXPECT_EQ(find_names(dos_root + "\\" + std::string(255, 'l'), 0), names{longest});
}

TEST_F(posix_platform, an_inner_search_leaves_the_outer_one_where_it_was)
{
    for (const char *name : {"a", "b", "c"}) {
        make_dir(name);
        for (const char *file : {"1", "2", "3"})
            make_file(std::string(name) + "/" + file);
    }
    make_file("d");
    names outer;
    names inner;
    search_record record{};
    ASSERT_TRUE(find_first((dos_root + "\\*.*").c_str(), all_but_volume, &record));
    do {
        outer.push_back(record.name);
        if (record.attribute != attr_directory || record.name[0] == '.')
            continue;
        search_record below{};
        ASSERT_TRUE(find_first((dos_root + "\\" + record.name + "\\*.*").c_str(), 0, &below));
        do
            inner.push_back(std::string(record.name) + "/" + below.name);
        while (find_next(&below));
    } while (find_next(&record));
    EXPECT_EQ(outer, (names{".", "..", "a", "b", "c", "d"}));
    EXPECT_EQ(inner, (names{"a/1", "a/2", "a/3", "b/1", "b/2", "b/3", "c/1", "c/2", "c/3"}));
}

TEST_F(posix_platform, forty_levels_can_search_at_once)
{
    std::string path;
    std::vector<std::string> patterns;
    for (int level = 0; level < 40; ++level) {
        path += (level == 0 ? "" : "/") + std::string("d") + std::to_string(level);
        make_dir(path);
        make_file(path + "/f");
    }
    std::vector<search_record> records(40);
    std::string dos = dos_root;
    for (int level = 0; level < 40; ++level) {
        dos += "\\d" + std::to_string(level);
        ASSERT_TRUE(find_first((dos + "\\*.*").c_str(), all_but_volume, &records[level])) << level;
        EXPECT_STREQ(records[level].name, ".");
    }
    for (int level = 39; level >= 0; --level) {
        names rest;
        while (find_next(&records[level]))
            rest.push_back(records[level].name);
        names expected = {"..", "f"};
        if (level < 39)
            expected.insert(expected.begin() + 1, "d" + std::to_string(level + 1));
        EXPECT_EQ(rest, expected) << level;
    }
}

TEST_F(posix_platform, find_close_ends_a_search_early_and_is_harmless_twice)
{
    make_file("one");
    make_file("two");
    search_record record{};
    ASSERT_TRUE(find_first((dos_root + "\\*.*").c_str(), 0, &record));
    EXPECT_STREQ(record.name, "one");
    find_close(&record);
    EXPECT_EQ(record.handle, 0);
    EXPECT_FALSE(find_next(&record));
    find_close(&record);
    search_record never_opened{};
    find_close(&never_opened);
    EXPECT_EQ(find_names(dos_root + "\\*.*", 0), (names{"one", "two"}));
}

TEST_F(posix_platform, an_unreadable_directory_is_a_failed_search)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "skipped as root, who reads every directory whatever its permission bits; "
                        "tests/hostile/run.sh runs this case as the user nobody";
    make_dir("closed");
    make_file("closed/inside");
    ASSERT_EQ(chmod(host("closed").c_str(), 0000), 0);
    EXPECT_TRUE(find_names(dos_root + "\\closed\\*.*").empty());
    EXPECT_TRUE(find_names(dos_root + "\\CLOSED\\*.*").empty());
}

TEST_F(posix_platform, current_directory_of_c_is_the_working_directory_in_dos_form)
{
    make_dir("Sub Dir");
    make_dir("Sub Dir/deeper");
    enter("Sub Dir/deeper");
    std::string expected = dos_root.substr(3) + "\\Sub Dir\\deeper";
    char out[PATH_MAX + 1];
    std::size_t length = 0;
    ASSERT_EQ(current_directory(3, out, sizeof out, &length), directory_status::ok);
    EXPECT_EQ(std::string(out), expected);
    EXPECT_EQ(length, expected.size());

    ASSERT_EQ(chdir("/"), 0);
    out[0] = 'x';
    ASSERT_EQ(current_directory(3, out, sizeof out, &length), directory_status::ok);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(length, 0u);
}

TEST_F(posix_platform, current_directory_too_long_for_the_buffer_is_cut_with_its_full_length)
{
    std::string relative = "a-component-of-forty-characters-exactly";
    make_dir(relative);
    make_dir(relative + "/" + relative);
    enter(relative + "/" + relative);
    std::string expected = dos_root.substr(3) + "\\" + relative + "\\" + relative;
    ASSERT_GT(expected.size(), 64u);
    char out[64];
    std::memset(out, '#', sizeof out);
    std::size_t length = 0;
    ASSERT_EQ(current_directory(3, out, sizeof out, &length), directory_status::ok);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(std::string(out), expected.substr(0, 63));

    char tiny[1] = {'#'};
    ASSERT_EQ(current_directory(3, tiny, sizeof tiny, &length), directory_status::ok);
    EXPECT_EQ(tiny[0], '\0');
    EXPECT_EQ(length, expected.size());
}

TEST_F(posix_platform, only_drive_c_has_a_current_directory)
{
    enter("");
    for (int drive : {0, 1, 2, 4, 26, 27, -1}) {
        char out[64] = "untouched";
        std::size_t length = 99;
        EXPECT_EQ(current_directory(drive, out, sizeof out, &length), directory_status::no_drive)
            << drive;
        EXPECT_STREQ(out, "") << drive;
        EXPECT_EQ(length, 0u) << drive;
    }
}

TEST_F(posix_platform, a_removed_working_directory_cannot_be_read)
{
    make_dir("doomed");
    enter("doomed");
    ASSERT_EQ(rmdir(host("doomed").c_str()), 0);
    char out[64] = "untouched";
    std::size_t length = 99;
    EXPECT_EQ(current_directory(3, out, sizeof out, &length), directory_status::unreadable);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(find_names("*.*").empty());
}

TEST_F(posix_platform, system_date_is_todays_local_date)
{
    std::time_t before = std::time(nullptr);
    int year = 0;
    int month = 0;
    int day = 0;
    system_date(&year, &month, &day);
    std::time_t after = std::time(nullptr);
    std::tm first;
    std::tm last;
    ASSERT_NE(gmtime_r(&before, &first), nullptr);
    ASSERT_NE(gmtime_r(&after, &last), nullptr);
    bool is_first = year == first.tm_year + 1900 && month == first.tm_mon + 1 && day == first.tm_mday;
    bool is_last = year == last.tm_year + 1900 && month == last.tm_mon + 1 && day == last.tm_mday;
    EXPECT_TRUE(is_first || is_last) << year << "-" << month << "-" << day;

    // Fourteen hours east of UTC the date is often another one; it must be that one.
    setenv("TZ", "XYZ-14", 1);
    tzset();
    before = std::time(nullptr);
    system_date(&year, &month, &day);
    after = std::time(nullptr);
    ASSERT_NE(localtime_r(&before, &first), nullptr);
    ASSERT_NE(localtime_r(&after, &last), nullptr);
    is_first = year == first.tm_year + 1900 && month == first.tm_mon + 1 && day == first.tm_mday;
    is_last = year == last.tm_year + 1900 && month == last.tm_mon + 1 && day == last.tm_mday;
    EXPECT_TRUE(is_first || is_last) << year << "-" << month << "-" << day;
}
