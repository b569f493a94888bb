// The POSIX platform on real trees made in a temporary directory, with
// exact modification times read in UTC.
#include "platform/platform.h"
#include "platform/read_ahead/read_ahead.h"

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
#include "tests/platform_contract.h"
#include "tests/posix_fixture.h"

namespace {

// Tests build their tree with '/' paths through these helpers and search it with '\' paths below
// dos_root, so both spellings must name the same directory. The ASSERT checks inside a helper
// leave that helper alone: the test goes on after a failed make_file, with the failure recorded.
class posix_platform : public testing::Test {
protected:
    void SetUp() override
    {
        // The root has to exist before contract_path is asked for it. Dropping the two characters
        // of the drive and turning the separators makes C:\tmp\x into /tmp/x.
        contract_set_up();
        dos_root = contract_path("");
        for (char c : dos_root.substr(2))
            root += c == '\\' ? '/' : c;
    }

    void TearDown() override { contract_tear_down(); }

    // A '/' is put in whatever `relative` holds, so "" would give the root with a trailing '/';
    // enter treats that case apart.
    std::string host(const std::string &relative) const { return root + "/" + relative; }

    // Sets access and modification time alike, to a whole second. With flags 0 a link is followed
    // and its target changed; AT_SYMLINK_NOFOLLOW stamps the link itself.
    void set_time(const std::string &relative, std::time_t moment, int flags = 0)
    {
        timespec times[2] = {{moment, 0}, {moment, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, host(relative).c_str(), times, flags), 0)
            << relative << ": " << std::strerror(errno);
    }

    // The order matters: size first, then mode, then time. Changing the size would move the
    // modification time again, and setting explicit times needs ownership of the file, not write
    // permission, so even mode 0000 can be stamped.
    void make_file(const std::string &relative, std::time_t moment = utc(1990, 6, 15, 12, 0, 0),
                   off_t size = 0, mode_t mode = 0644)
    {
        // Opened as 0600 whatever `mode` says; the chmod below gives the final bits, which the
        // umask then cannot trim.
        int fd = open(host(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << relative << ": " << std::strerror(errno);
        // Growing the file by ftruncate writes no data. The check is an EXPECT so that a failure
        // still reaches the close.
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

    // The target is stored as text and need not exist, which is what lets tests make dangling
    // links and links to themselves. A relative target is resolved from the link's own directory.
    void make_link(const std::string &relative, const std::string &target)
    {
        ASSERT_EQ(symlink(target.c_str(), host(relative).c_str()), 0) << relative;
    }

    // This moves the whole process, not just the fixture; "" stands for the root.
    void enter(const std::string &relative)
    {
        ASSERT_EQ(chdir(relative.empty() ? root.c_str() : host(relative).c_str()), 0);
    }

    std::string root;      // host path, no trailing '/'
    std::string dos_root;  // the same as a DOS path: C:\tmp\morvelis-platform-...
};

using names = std::vector<std::string>;

}  // namespace

TEST_F(posix_platform, matches_the_last_component_with_wildcards_without_case)
{
    for (const char *name : {"MEMO.TXT", "notes.txt", "README", "readme.md", "a.txt", "ab.txt",
                             "archive.tar.gz", "x"})
        make_file(name);
    // Expected names stand in byte order, so capitals come before small letters: README before
    // a.txt. "*.*" and "Readme.*" also take README, which has no dot; '*' runs across dots, as
    // "*.gz" shows; '?' takes one character, so "?" gives "." but not "..".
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

TEST_F(posix_platform, a_failed_search_says_why_it_gave_nothing)
{
    // The search's own reasons: with workers, the read-ahead may already
    // hold the listing that the starved search below asks for.
    read_ahead_configure(0, 512);
    // One entry for each way a path can fail: a real directory, a plain file, a link to itself, a
    // link to nothing, and a link to a directory.
    make_dir("dir");
    make_file("dir/inside");
    make_file("file");
    make_link("loop", "loop");
    make_link("dangling", "nowhere");
    make_link("to-dir", "dir");
    // Nothing to list, each for its reason: not there, not a directory,
    // links that lead nowhere or round, a name no host directory can have.
    const struct {
        // The path below the root that stands before "\*.*". The loop is reported as "not a
        // directory", while the dangling link counts as a directory that is not there.
        std::string rest;
        int error;
    } nothing_there[] = {
        {"missing", search_no_directory},     {"file", search_not_directory},
        {"loop", search_not_directory},       {"dangling", search_no_directory},
        {std::string(300, 'n'), search_too_long}, {"dir\\missing", search_no_directory},
    };
    for (const auto &c : nothing_there) {
        search_record record{};
        EXPECT_FALSE(find_first((dos_root + "\\" + c.rest + "\\*.*").c_str(), all_but_volume, &record))
            << c.rest;
        EXPECT_EQ(record.error, c.error) << c.rest;
    }
    // Below an open search, a link where the walk goes down is not entered:
    // it is no directory.
    search_record outer{};
    // This search has to stay open while the next one runs: the link is refused because of it.
    // With no search open, a path through such a link is followed, as
    // symbolic_links_are_entries_of_their_own checks.
    ASSERT_TRUE(find_first((dos_root + "\\*.*").c_str(), all_but_volume, &outer));
    search_record through_link{};
    EXPECT_FALSE(find_first((dos_root + "\\to-dir\\*.*").c_str(), all_but_volume, &through_link));
    EXPECT_EQ(through_link.error, search_not_directory);
    find_close(&outer);
    // A pattern that matches nothing in a directory that is there is
    // no failure.
    search_record no_match{};
    // A value no search would give, so the check for 0 passes only if find_first resets the field
    // itself.
    no_match.error = 12345;
    EXPECT_FALSE(find_first((dos_root + "\\dir\\*.XYZ").c_str(), all_but_volume, &no_match));
    EXPECT_EQ(no_match.error, 0);

    // No descriptor left: the directory is there, its entries are not given.
    struct rlimit saved;
    // The limit belongs to the whole process, so the old one is kept to be put back.
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct rlimit lowered = saved;
    // Lowered to 64 at most, and never raised, so that the loop below uses up the descriptors
    // after few opens.
    lowered.rlim_cur = saved.rlim_cur < 64 ? saved.rlim_cur : 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> taken;
    // Opens until the host refuses; the negative result ends the loop and is not stored, so
    // `taken` holds real descriptors alone.
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        taken.push_back(fd);
    search_record starved{};
    // The result is held back and checked after the descriptors are closed and the limit restored.
    // An ASSERT that returned earlier would leave the process starved for the tests that follow.
    bool found = find_first((dos_root + "\\dir\\*.*").c_str(), all_but_volume, &starved);
    for (int fd : taken)
        close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(starved.handle, 0);
    // Here the host's own errno comes through as the reason, and search_error_text turns it into
    // the host's own wording.
    EXPECT_EQ(starved.error, EMFILE);
    char reason[128];
    search_error_text(starved.error, reason, sizeof reason);
    EXPECT_STREQ(reason, std::strerror(EMFILE));
    // With descriptors to spare the same directory lists in full, which shows that the failure
    // came from the limit and not from the tree.
    EXPECT_EQ(find_names(dos_root + "\\dir\\*.*"), (names{".", "..", "inside"}));
}

TEST_F(posix_platform, resolves_directories_without_case_exact_name_first)
{
    // Three names that differ only in case. In byte order they are DATA, DaTa, data, since 'A'
    // (0x41) comes before 'a' (0x61).
    for (const char *name : {"Work", "data", "DATA", "DaTa"})
        make_dir(name);
    make_file("Work/in-work");
    make_file("data/in-data");
    make_file("DATA/in-DATA");
    make_file("DaTa/in-DaTa");
    // Each directory holds a file named after it, so the listing tells which one was chosen. The
    // pattern "in-*" keeps "." and ".." out of the answer.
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
    // Changes ASCII letters alone. Components such as "tmp" then no longer match exactly and must
    // be found by the search without case.
    for (char &ch : upper)
        ch = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
    EXPECT_EQ(find_names(upper + "\\WORK\\*.*"), (names{".", "..", "in-work"}));
}

TEST_F(posix_platform, the_exact_name_wins_even_when_it_is_not_a_directory)
{
    // "Notes" is the exact name of a file, so the search stops there and gives nothing, although
    // the directory NOTES would fit without case. "notes" is exact for neither and goes to NOTES,
    // which is also first in byte order.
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
    // The root's path without its drive, so that any drive can be put in front. Without one, it is
    // read on the current drive.
    std::string path = dos_root.substr(2) + "\\*.*";
    EXPECT_EQ(find_names("C:" + path), (names{".", "..", "MEMO.TXT"}));
    EXPECT_EQ(find_names("c:" + path), (names{".", "..", "MEMO.TXT"}));
    EXPECT_EQ(find_names(path), (names{".", "..", "MEMO.TXT"}));
    for (const char *drive : {"A:", "B:", "D:", "d:", "Z:", "1:", "::"})
        EXPECT_TRUE(find_names(drive + path).empty()) << drive;
    // With the root as working directory, a bare pattern would find MEMO.TXT if a wrong drive
    // letter were ignored; the empty answers show that it is not.
    enter("");
    for (const char *drive : {"A:", "D:", "z:"})
        EXPECT_TRUE(find_names(std::string(drive) + "*.*").empty()) << drive;
    EXPECT_EQ(find_names("C:*.*"), (names{".", "..", "MEMO.TXT"}));
    // Drives count from 0 here, so C is 2; current_directory counts from 1, and C is 3 there.
    EXPECT_EQ(current_drive(), 2);
    EXPECT_EQ(find_names("C:\\*.*"), find_names("/*"));
}

TEST_F(posix_platform, a_path_without_a_leading_separator_starts_at_the_working_directory)
{
    // A directory "a" inside another "a" tells the two readings apart: from the working directory
    // "a" leads to `inner`, from the root it would lead to `outer`.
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
    // Without a colon the letter is a directory name, not a drive, and it matches "a" without
    // case.
    EXPECT_EQ(find_names("A\\*.*"), below);
    EXPECT_EQ(find_names("C:a\\..\\*.*"), here);
    // Goes up to the root and down twice, so ".." may lead above the starting directory.
    EXPECT_EQ(find_names("C:..\\a\\a\\*.*"), below);
    EXPECT_EQ(find_names(dos_root + "\\a\\*.*"), here);
    EXPECT_EQ(find_names("C:\\" + dos_root.substr(3) + "\\a\\a\\*.*"), below);
}

// A file's 0x01 follows the owner's write bit (0200) and no other. Mode 0466 lets group and others
// write but not the owner, giving 0x21; mode 0200 gives 0x20 though nobody may read it. A
// directory stays 0x10 even at 0555, and a pipe is shown as a plain file.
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
    // The count catches an entry too many; the loop catches one that is missing or wrong.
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
    // The target is made to differ from the link in mode, size (1000) and date (1990). Had the
    // search followed the link, it would show 0x21 and 1000 instead of 0x20 and 14.
    ASSERT_EQ(chmod(host("target-file").c_str(), 0444), 0);
    for (const char *link : {"links/to-dir", "links/to-file", "links/dangling", "links/loop"})
        set_time(link, utc(2001, 9, 9, 1, 46, 40), AT_SYMLINK_NOFOLLOW);

    std::vector<found_entry> found = find_all(dos_root + "\\links\\*.*");
    EXPECT_EQ(names_of(found), (names{".", "..", "dangling", "loop", "to-dir", "to-file"}));
    struct {
        const char *name;
        // "../target-dir" has 13 characters, "nowhere-at-all" has 14.
        std::int64_t size;  // the length of the link's own text
    } cases[] = {
        {"dangling", 14}, {"loop", 4}, {"to-dir", 13}, {"to-file", 14},
    };
    for (const auto &c : cases) {
        const found_entry *entry = entry_named(found, c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        // Even the link to a directory is listed as a file, without 0x10.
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
    // Empty although DANGLING can now be listed: the exact name is taken first and leads nowhere.
    // "Dangling" on the next line is exact for neither, so it reaches the new directory.
    EXPECT_TRUE(find_names(dos_root + "\\links\\dangling\\*.*").empty());
    EXPECT_EQ(find_names(dos_root + "\\links\\Dangling\\*.*"), (names{".", ".."}));
}

// The other bits filter nothing: the read-only file comes with mask 0x00 as well as 0x01. "." and
// ".." count as directories and go with them, so an empty directory searched with 0x00 gives no
// entry at all.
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
    // The cast makes a failure print the mask as a number; a std::uint8_t would be printed as a
    // character.
    for (const auto &c : cases)
        EXPECT_EQ(find_names(dos_root + "\\*.*", c.mask), c.expected) << int{c.mask};
    EXPECT_TRUE(find_names(dos_root + "\\sub\\*.*", 0x00).empty());
}

// The times' packing and clamping are the platform contract's; here, the
// zone: two hours east of UTC, the same moment is two hours later.
TEST_F(posix_platform, times_are_read_in_the_local_zone)
{
    make_file("typical", utc(1988, 8, 1, 13, 45, 31));
    // In a POSIX TZ string the sign is reversed: "XYZ-2" lies two hours east of UTC. So 13:45:31
    // becomes 15:45, and the seconds become 30 because DOS times go in steps of two.
    setenv("TZ", "XYZ-2", 1);
    tzset();
    std::vector<found_entry> found = find_all(dos_root + "\\typical");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].date, dos_date(1988, 8, 1));
    EXPECT_EQ(found[0].time, dos_time(15, 45, 30));
}

TEST_F(posix_platform, names_are_the_hosts_own_long_ones_included)
{
    // 255 bytes is the usual limit for one name on POSIX hosts. Mask 0 below leaves out "." and
    // "..", and the long name is also found when typed in small letters.
    std::string longest(255, 'L');
    std::string spaced = "a long name with blanks.and.dots";
    std::string utf8 = "r\xc3\xa9sum\xc3\xa9.txt";
    for (const std::string &name : {longest, spaced, utf8})
        make_file(name);
    EXPECT_EQ(find_names(dos_root + "\\*.*", 0), (names{longest, spaced, utf8}));
    EXPECT_EQ(find_names(dos_root + "\\" + std::string(255, 'l'), 0), names{longest});
}

TEST_F(posix_platform, an_unreadable_directory_is_a_failed_search)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "skipped as root, who reads every directory whatever its permission bits; "
                        "tests/hostile/run.sh runs this case as the user nobody";
    // The files go in before the permissions are taken away; afterwards the directory would refuse
    // them.
    make_dir("closed");
    make_file("closed/inside");
    make_dir("list-only");
    make_file("list-only/inside");
    ASSERT_EQ(chmod(host("closed").c_str(), 0000), 0);
    // Its names can be read, their status cannot.
    ASSERT_EQ(chmod(host("list-only").c_str(), 0444), 0);
    // "CLOSED" must first be matched without case to "closed", and the refusal has to come through
    // all the same.
    for (const char *directory : {"closed", "CLOSED", "list-only"}) {
        search_record record{};
        EXPECT_FALSE(find_first((dos_root + "\\" + directory + "\\*.*").c_str(), all_but_volume,
                                &record))
            << directory;
        EXPECT_EQ(record.error, search_denied) << directory;
    }
}

TEST_F(posix_platform, current_directory_of_c_is_the_working_directory_in_dos_form)
{
    make_dir("Sub Dir");
    make_dir("Sub Dir/deeper");
    enter("Sub Dir/deeper");
    // The expected text has neither the drive nor the first '\': for C:\tmp\x it begins "tmp\x".
    std::string expected = dos_root.substr(3) + "\\Sub Dir\\deeper";
    char out[PATH_MAX + 1];
    std::size_t length = 0;
    ASSERT_EQ(current_directory(3, out, sizeof out, &length), directory_status::ok);
    EXPECT_EQ(std::string(out), expected);
    EXPECT_EQ(length, expected.size());

    ASSERT_EQ(chdir("/"), 0);
    // Marks the buffer, so that the empty text for the host root has to be written and cannot be
    // left over.
    out[0] = 'x';
    ASSERT_EQ(current_directory(3, out, sizeof out, &length), directory_status::ok);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(length, 0u);
}

// Past PATH_MAX, getcwd says ERANGE: the directory is still too long, not
// unreadable, and is told whole.
TEST_F(posix_platform, a_working_directory_past_path_max_is_told_with_its_length)
{
    enter("");
    const std::string name(200, 'd');
    std::string expected = dos_root.substr(3);
    // Each step adds 201 characters, a separator and the name. It goes down by relative names
    // because the host would refuse an absolute path of this length.
    while (expected.size() <= PATH_MAX + 100) {
        ASSERT_EQ(mkdir(name.c_str(), 0755), 0) << std::strerror(errno);
        ASSERT_EQ(chdir(name.c_str()), 0) << std::strerror(errno);
        expected += "\\" + name;
    }
    char out[PATH_MAX + 1];
    // Makes sure the host really is in the state to be tested; if getcwd still answered, the
    // checks below would prove nothing about the long case.
    ASSERT_EQ(getcwd(out, sizeof out), nullptr) << "the host tells a directory past PATH_MAX";
    std::size_t length = 0;
    // The status is ok though the text is cut. `length` tells the full size, while `out` holds the
    // first PATH_MAX characters and the closing null, so a caller sees the cut by comparing
    // `length` with its buffer.
    ASSERT_EQ(current_directory(3, out, sizeof out, &length), directory_status::ok);
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(std::string(out), expected.substr(0, sizeof out - 1));
}

TEST_F(posix_platform, only_drive_c_has_a_current_directory)
{
    enter("");
    // Every number but 3 is refused, among them 0, the negative one and 27, which lies past Z. The
    // text and the 99 are planted to show that a refusal clears both outputs.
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
    // The process keeps the removed directory as its working directory. Drive C still exists, so
    // the answer is `unreadable` and not `no_drive`, with both outputs cleared as there.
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
    // The clock is read on both sides of the call because midnight may fall between them; the date
    // may match either reading.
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
    // std::tm counts years from 1900 and months from 0, while system_date gives both as they are
    // written.
    bool is_first = year == first.tm_year + 1900 && month == first.tm_mon + 1 && day == first.tm_mday;
    bool is_last = year == last.tm_year + 1900 && month == last.tm_mon + 1 && day == last.tm_mday;
    EXPECT_TRUE(is_first || is_last) << year << "-" << month << "-" << day;

    // Fourteen hours east of UTC the date is often another one; it must be that one.
    setenv("TZ", "XYZ-14", 1);
    // localtime_r need not read TZ again by itself, so the new zone is loaded here. Fourteen hours
    // east, the date is already tomorrow's from 10:00 UTC on.
    tzset();
    before = std::time(nullptr);
    system_date(&year, &month, &day);
    after = std::time(nullptr);
    // The expected dates now come from localtime_r, in the zone just set; above, gmtime_r served
    // because the cases start out in UTC.
    ASSERT_NE(localtime_r(&before, &first), nullptr);
    ASSERT_NE(localtime_r(&after, &last), nullptr);
    is_first = year == first.tm_year + 1900 && month == first.tm_mon + 1 && day == first.tm_mday;
    is_last = year == last.tm_year + 1900 && month == last.tm_mon + 1 && day == last.tm_mday;
    EXPECT_TRUE(is_first || is_last) << year << "-" << month << "-" << day;
}
