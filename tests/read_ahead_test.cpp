// The read-ahead changes nothing in what a walk finds: the same walk over
// the same real tree, whatever the number of workers and however finely a
// big directory's status calls are shared out (on POSIX; Win32 lists the
// status with the names). The cases that change the zone, swap a directory
// for a link or lower the limit on open files are POSIX's alone.
#include "platform/read_ahead/read_ahead.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "platform/platform.h"
#ifdef _WIN32
#include "tests/windows/windows_fixture.h"
#endif

namespace {

constexpr std::uint8_t all_but_volume = 0x37;

struct setting {
    unsigned workers;
    std::size_t share;
};

// No read-ahead, the reference, first.
const setting settings[] = {{0, 512}, {1, 512}, {2, 1}, {3, 7}, {16, 64}, {64, 1}};

// What the program's walk does: each directory searched as "PATH\*.*",
// every subdirectory but the dot names entered as soon as it is met.
void walk(const std::string &path, std::vector<std::string> &seen, bool settled = false)
{
    // Settled, the workers have done all they can before each search.
    if (settled)
        read_ahead_settle();
    search_record record{};
    if (!find_first((path + "\\*.*").c_str(), all_but_volume, &record)) {
        seen.push_back("failed " + path);
        return;
    }
    do {
        seen.push_back(path + "\\" + record.name + " " + std::to_string(record.attribute) + " " +
                       std::to_string(record.date) + " " + std::to_string(record.time) + " " +
                       std::to_string(record.size));
        if (walk_descends(record.name, record.attribute))
            walk(path + "\\" + record.name, seen, settled);
    } while (find_next(&record));
}

// A walk the read-ahead does not foresee: each directory's subdirectories
// searched while a second search of it is open (so that what is read ahead
// for that one is there to be taken or passed), first to last and last to
// first by turns, the dot directories entered too (first to last, one comes
// before those foreseen), and every other directory by "PATH\*" rather than
// "PATH\*.*".
void walk_otherwise(const std::string &path, int depth, std::vector<std::string> &seen)
{
    search_record record{};
    std::string pattern = path + (depth % 2 == 0 ? "\\*.*" : "\\*");
    if (!find_first(pattern.c_str(), all_but_volume, &record)) {
        seen.push_back("failed " + path);
        return;
    }
    std::vector<std::string> below;
    do {
        seen.push_back(path + "\\" + record.name + " " + std::to_string(record.attribute) + " " +
                       std::to_string(record.size));
        bool dots = std::strcmp(record.name, ".") == 0 || std::strcmp(record.name, "..") == 0;
        if ((record.attribute & attr_directory) != 0 && !dots)
            below.push_back(record.name);
    } while (find_next(&record));
    if (depth % 2 == 1)
        std::reverse(below.begin(), below.end());
    search_record again{};
    bool open = find_first(pattern.c_str(), all_but_volume, &again);
    for (const std::string &name : below)
        walk_otherwise(path + "\\" + name, depth + 1, seen);
    if (open)
        find_close(&again);
}

class read_ahead : public testing::Test {
protected:
#ifdef _WIN32
    // A short path in the host's temporary directory: the walk guesses no
    // search whose pattern is longer than a DOS path.
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
        char name[32];
        std::snprintf(name, sizeof name, "mra-%lx-%lx", GetCurrentProcessId(), GetTickCount());
        base = std::string(temp) + name;
        ASSERT_TRUE(CreateDirectoryA(base.c_str(), nullptr)) << base;
        // One level down, as on POSIX.
        root = base + "\\tree";
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr)) << root;
        dos_root = root;
    }

    void TearDown() override
    {
        read_ahead_test_bounds(nullptr);
        read_ahead_configure(0, 512);
        remove_tree(wide(base));
    }

    void make_dir(const std::string &relative)
    {
        ASSERT_TRUE(CreateDirectoryA((root + "/" + relative).c_str(), nullptr)) << relative;
    }

    // Read-only where the owner may not write it.
    void make_file(const std::string &relative, std::time_t moment, std::int64_t size, int mode = 0644)
    {
        std::string path = root + "/" + relative;
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << relative;
        LARGE_INTEGER end;
        end.QuadPart = size;
        // From 1601 in 100 ns steps.
        std::uint64_t ticks = (static_cast<std::uint64_t>(moment) + 11644473600u) * 10000000u;
        FILETIME written{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
        EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file)) << relative;
        EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written)) << relative;
        CloseHandle(file);
        if ((mode & 0200) == 0) {
            ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY)) << relative;
        }
    }

    // Where the host makes one (wine may answer success and make nothing).
    bool make_link(const std::string &relative, const std::string &target)
    {
        std::string path = root + "\\" + relative;
        return CreateSymbolicLinkA(path.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) != 0 &&
               GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
#else
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
        char templ[] = "/tmp/morvelis-read-ahead-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr) << std::strerror(errno);
        base = templ;
        // One level down, so that ".." is ours and no other program's
        // temporary files change its time between two walks.
        root = base + "/tree";
        ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
        dos_root = "C:" + root;
        for (char &c : dos_root)
            c = c == '/' ? '\\' : c;
    }

    void TearDown() override
    {
        read_ahead_test_bounds(nullptr);
        read_ahead_configure(0, 512);
        std::string command = "rm -rf '" + base + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    void make_dir(const std::string &relative)
    {
        ASSERT_EQ(mkdir((root + "/" + relative).c_str(), 0755), 0) << relative;
    }

    void make_file(const std::string &relative, std::time_t moment, off_t size, mode_t mode = 0644)
    {
        std::string path = root + "/" + relative;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
        ASSERT_GE(fd, 0) << relative;
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
        timespec times[2] = {{moment, 0}, {moment, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    bool make_link(const std::string &relative, const std::string &target)
    {
        return symlink(target.c_str(), (root + "/" + relative).c_str()) == 0;
    }
#endif

    // Three levels of directories, one of them big, a link to a directory,
    // an empty directory and a dot directory the walk never enters.
    void make_tree()
    {
        std::time_t moment = 567993600;  // 1988-01-01
        for (const char *d : {"A", "A/B", "A/B/C", "A/B/C/D", "A/E", "BIG", "EMPTY", ".dot", "Z"})
            make_dir(d);
        for (const char *d : {"A", "A/B", "A/B/C", "A/B/C/D", "A/E", ".dot", "Z"}) {
            for (int i = 0; i < 12; ++i) {
                make_file(std::string(d) + "/F" + std::to_string(i) + ".TXT", moment, i * 1000,
                          i % 3 == 0 ? 0444 : 0644);
                moment += 86400 * 17 + 3607;
            }
        }
        for (int i = 2999; i >= 0; --i) {
            make_file("BIG/N" + std::to_string(i), moment, i);
            moment += 2 * 3600 + 1;
        }
        linked = make_link("LINK", "A");
#ifndef _WIN32
        ASSERT_TRUE(linked);
#endif
    }

    // `fan_out` directories in each of `depth` levels, two files in each.
    void make_fan_out(const std::string &relative, int fan_out, int depth)
    {
        if (!relative.empty())
            make_dir(relative);
        std::string prefix = relative.empty() ? "" : relative + "/";
        make_file(prefix + "F1", 567993600, 1);
        make_file(prefix + "F2", 567993600, 2);
        if (depth == 0)
            return;
        for (int i = 0; i < fan_out; ++i)
            make_fan_out(prefix + "D" + std::to_string(i), fan_out, depth - 1);
    }

    // Directories of many entries each, and one bigger than `big` alone.
    void make_big_directories(int count, int entries, int big)
    {
        for (int d = 0; d < count; ++d) {
            std::string directory = "L" + std::to_string(d);
            make_dir(directory);
            int n = d == count / 2 ? big : entries;
            for (int i = 0; i < n; ++i)
                make_file(directory + "/N" + std::to_string(i), 567993600 + i, i);
        }
    }

    // The root's search open in `top` and at A, A's own search made and
    // closed at once.
    void enter_a_and_leave(search_record *top)
    {
        ASSERT_TRUE(find_first((dos_root + "\\*.*").c_str(), all_but_volume, top));
        while (std::strcmp(top->name, "A") != 0)
            ASSERT_TRUE(find_next(top));
        search_record inner{};
        ASSERT_TRUE(find_first((dos_root + "\\A\\*.*").c_str(), all_but_volume, &inner));
        find_close(&inner);
    }

    std::vector<std::string> walk_with(const setting &s)
    {
        read_ahead_configure(s.workers, s.share);
        std::vector<std::string> seen;
        walk(dos_root, seen);
        return seen;
    }

    std::string base;
    std::string root;
    std::string dos_root;
    bool linked = false;  // the tree's link to a directory is there
};

#ifndef _WIN32
// The descriptors open below `limit`.
unsigned open_descriptors(rlim_t limit)
{
    unsigned open = 0;
    for (int fd = 0; static_cast<rlim_t>(fd) < limit; ++fd)
        open += fcntl(fd, F_GETFD) != -1 ? 1 : 0;
    return open;
}
#endif

}  // namespace

TEST_F(read_ahead, every_setting_finds_what_the_walk_without_it_finds)
{
    make_tree();
    std::vector<std::string> reference = walk_with(settings[0]);
    // The root's dots and its 6 entries (5 where the host made no link),
    // 8 directories entered with their dots, 12 files in each of 6 of
    // them, the 4 directories below A, and the 3,000 files of BIG.
    ASSERT_EQ(reference.size(), 2u + 5u + (linked ? 1u : 0u) + 8u * 2u + 6u * 12u + 4u + 3000u);
    EXPECT_EQ(reference[2].substr(0, dos_root.size() + 5), dos_root + "\\.dot");
    EXPECT_EQ(reference[3], dos_root + "\\A 16 " + reference[3].substr(dos_root.size() + 6));
    for (const setting &s : settings) {
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(walk_with(s), reference) << s.workers << " workers, shares of " << s.share;
    }
}

TEST_F(read_ahead, a_walk_left_halfway_and_searches_by_other_paths_still_find_it_all)
{
    make_tree();
    std::vector<std::string> reference = walk_with(settings[0]);
    std::vector<std::string> subset;
    read_ahead_configure(0, 512);
    search_record only{};
    ASSERT_TRUE(find_first((dos_root + "\\A\\F1*").c_str(), all_but_volume, &only));
    do
        subset.push_back(only.name);
    while (find_next(&only));
    ASSERT_EQ(subset, (std::vector<std::string>{"F1.TXT", "F10.TXT", "F11.TXT"}));

    for (const setting &s : settings) {
        read_ahead_configure(s.workers, s.share);
        // Into A, out again at once, the rest of the root left unread.
        search_record top{};
        ASSERT_NO_FATAL_FAILURE(enter_a_and_leave(&top));
        search_record inner{};
        // A subdirectory by another pattern, and by a name in another case.
        std::vector<std::string> found;
        ASSERT_TRUE(find_first((dos_root + "\\A\\F1*").c_str(), all_but_volume, &inner));
        do
            found.push_back(inner.name);
        while (find_next(&inner));
        EXPECT_EQ(found, subset) << s.workers;
        std::vector<std::string> by_case;
        walk(dos_root + "\\big", by_case);
        EXPECT_EQ(by_case.size(), 3002u) << s.workers;
        find_close(&top);
        EXPECT_EQ(walk_with(s), reference) << s.workers << " workers, shares of " << s.share;
    }
}

TEST_F(read_ahead, the_walks_end_leaves_no_worker_running_and_the_next_walk_finds_the_same)
{
    make_tree();
    make_fan_out("FAN", 15, 2);
    std::vector<std::string> reference = walk_with(settings[0]);
    for (const setting &s : settings) {
        if (s.workers <= 1)
            continue;
        read_ahead_configure(s.workers, s.share);
        // The root listed, A entered and left, the search closed: what was
        // queued below it, some of it at a worker now, nobody wants.
        search_record top{};
        ASSERT_NO_FATAL_FAILURE(enter_a_and_leave(&top));
        find_close(&top);
        EXPECT_GT(read_ahead_peaks_now().threads, 0u) << s.workers;
        end_searches();
        EXPECT_EQ(read_ahead_workers_running(), 0u) << s.workers << " workers";
        // The workers start again as the next walk's work comes.
        std::vector<std::string> seen;
        walk(dos_root, seen);
        EXPECT_EQ(seen, reference) << s.workers << " workers";
        end_searches();
        EXPECT_EQ(read_ahead_workers_running(), 0u) << s.workers << " workers";
    }
}

TEST_F(read_ahead, a_walk_in_another_order_and_by_other_patterns_than_foreseen_finds_the_same)
{
    make_tree();
    read_ahead_configure(0, 512);
    std::vector<std::string> reference[2];
    for (int start = 0; start < 2; ++start) {
        walk_otherwise(dos_root, start, reference[start]);
        // Everything of the usual walk, and the dot directory's 12 files
        // and dots, which the usual walk never enters.
        ASSERT_EQ(reference[start].size(),
                  2u + 5u + (linked ? 1u : 0u) + 8u * 2u + 6u * 12u + 4u + 3000u + 2u + 12u);
    }
    ASSERT_NE(reference[0], reference[1]);
    for (const setting &s : settings) {
        read_ahead_configure(s.workers, s.share);
        for (int start = 0; start < 2; ++start) {
            std::vector<std::string> seen;
            walk_otherwise(dos_root, start, seen);
            EXPECT_EQ(seen, reference[start]) << s.workers << " workers, shares of " << s.share
                                              << ", starting at depth " << start;
        }
    }
}

#ifndef _WIN32
TEST_F(read_ahead, times_follow_a_change_of_zone_between_walks)
{
    make_tree();
    for (const setting &s : settings) {
        std::vector<std::string> utc = walk_with(s);
        setenv("TZ", "XYZ-2", 1);
        tzset();
        std::vector<std::string> east = walk_with(s);
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_EQ(east.size(), utc.size());
        std::size_t changed = 0;
        for (std::size_t i = 0; i < utc.size(); ++i)
            changed += east[i] != utc[i] ? 1 : 0;
        // Every entry has its own time, and two hours east changes each.
        EXPECT_EQ(changed, utc.size()) << s.workers;
        EXPECT_EQ(walk_with(s), utc) << s.workers;
    }
}

TEST_F(read_ahead, a_directory_that_became_a_link_since_its_parent_was_listed_is_not_entered)
{
    make_tree();
    std::vector<std::string> a_before;
    read_ahead_configure(0, 512);
    walk(dos_root + "\\A", a_before);
    for (const setting &s : settings) {
        read_ahead_configure(s.workers, s.share);
        ASSERT_EQ(std::system(("rm -rf '" + root + "/A2' && mkdir '" + root + "/A2'").c_str()), 0);
        search_record top{};
        ASSERT_TRUE(find_first((dos_root + "\\*.*").c_str(), all_but_volume, &top));
        // Swapped while the walk is in the root: A becomes a link to Z.
        ASSERT_EQ(rename((root + "/A").c_str(), (root + "/A2/A").c_str()), 0);
        ASSERT_EQ(symlink("Z", (root + "/A").c_str()), 0);
        search_record inner{};
        std::vector<std::string> found;
        if (find_first((dos_root + "\\A\\*.*").c_str(), all_but_volume, &inner)) {
            do
                found.push_back(inner.name);
            while (find_next(&inner));
        } else {
            // Refused as a link where a directory was listed: the walk
            // says it left that directory out.
            EXPECT_EQ(inner.error, search_not_directory) << s.workers << " workers";
        }
        find_close(&top);
        ASSERT_EQ(unlink((root + "/A").c_str()), 0);
        ASSERT_EQ(rename((root + "/A2/A").c_str(), (root + "/A").c_str()), 0);
        // Either A as it was listed ahead, or a failed search: never Z,
        // which lacks A's subdirectories B and E. Without the read-ahead
        // nothing was listed ahead.
        if (s.workers <= 1) {
            EXPECT_TRUE(found.empty()) << s.workers << " workers";
        }
        if (!found.empty()) {
            std::vector<std::string> names;
            for (const std::string &line : a_before) {
                std::string rest = line.substr(dos_root.size() + 3);
                if (rest.find('\\') == std::string::npos)
                    names.push_back(rest.substr(0, rest.find(' ')));
            }
            EXPECT_EQ(found, names) << s.workers << " workers";
        }
    }
}

// A limit on open files lowered for one test, and put back after it.
class open_file_limit {
public:
    explicit open_file_limit(rlim_t soft)
    {
        getrlimit(RLIMIT_NOFILE, &saved);
        struct rlimit lowered = saved;
        lowered.rlim_cur = soft < saved.rlim_cur ? soft : saved.rlim_cur;
        ok = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~open_file_limit() { setrlimit(RLIMIT_NOFILE, &saved); }
    open_file_limit(const open_file_limit &) = delete;
    open_file_limit &operator=(const open_file_limit &) = delete;
    bool ok = false;

private:
    struct rlimit saved {};
};

#endif

TEST_F(read_ahead, threads_that_cannot_be_made_leave_their_work_to_the_walk)
{
    make_tree();
    std::vector<std::string> reference = walk_with(settings[0]);
    for (unsigned made : {0u, 1u, 3u}) {
        read_ahead_bounds bounds{SIZE_MAX, UINT_MAX, made};
        read_ahead_test_bounds(&bounds);
        for (const setting &s : {setting{8, 7}, setting{64, 1}}) {
            EXPECT_EQ(walk_with(s), reference) << made << " threads made of " << s.workers;
            read_ahead_peaks peaks = read_ahead_peaks_now();
            EXPECT_LE(peaks.threads, made);
            EXPECT_EQ(peaks.threads, made) << "as many as could be made, for a tree that needs them";
        }
    }
}

TEST_F(read_ahead, listings_read_ahead_are_counted_as_they_grow_and_stay_within_their_bound)
{
    // Eight directories of 2,000 entries, about 60 KiB of listing each, and
    // one of 9,000, more than the bound alone: counted only once complete,
    // every worker could hold a whole one at once.
    make_big_directories(9, 2000, 9000);
    std::vector<std::string> reference = walk_with(settings[0]);
    ASSERT_EQ(reference.size(), 2u + 9u + 9u * 2u + 8u * 2000u + 9000u);
    const std::size_t bound = 160 << 10;
    read_ahead_bounds bounds{bound, UINT_MAX, UINT_MAX};
    read_ahead_test_bounds(&bounds);
    for (const setting &s : {setting{8, 64}, setting{16, 512}, setting{64, 1000}}) {
        EXPECT_EQ(walk_with(s), reference) << s.workers;
        read_ahead_peaks peaks = read_ahead_peaks_now();
        EXPECT_EQ(peaks.bytes_bound, bound);
        EXPECT_LE(peaks.bytes, bound) << s.workers;
        EXPECT_GT(peaks.bytes, 0u) << s.workers << ": nothing was read ahead";
    }
}

#ifndef _WIN32
TEST_F(read_ahead, descriptors_stay_within_what_the_limit_on_open_files_leaves)
{
    // 3,906 directories, five in each at five levels: each queued listing
    // holding its parent open, reading ahead would want thousands of
    // descriptors at once.
    make_fan_out("", 5, 5);
    std::vector<std::string> reference = walk_with(settings[0]);
    ASSERT_EQ(reference.size(), 3906u * 4u + 3905u);
    for (rlim_t soft : {130, 24}) {
        open_file_limit limit(soft);
        ASSERT_TRUE(limit.ok);
        for (const setting &s : {setting{4, 512}, setting{16, 2}, setting{64, 512}}) {
            read_ahead_configure(0, s.share);
            unsigned before = open_descriptors(soft);
            EXPECT_EQ(walk_with(s), reference) << s.workers << " workers, limit " << soft;
            read_ahead_peaks peaks = read_ahead_peaks_now();
            EXPECT_GT(peaks.descriptors_bound, 0u);
            EXPECT_LE(peaks.descriptors_bound, soft - 10) << "room kept for the walk";
            EXPECT_LE(peaks.descriptors, peaks.descriptors_bound) << s.workers;
            EXPECT_GT(peaks.descriptors, 0u) << s.workers << ": nothing was read ahead";
            // Once the workers are stopped, every descriptor they opened,
            // kept for children or for their clocks, is closed.
            read_ahead_configure(0, s.share);
            EXPECT_EQ(open_descriptors(soft), before) << s.workers << " workers, limit " << soft;
        }
    }
}

#endif

TEST_F(read_ahead, workers_that_adapt_their_count_find_the_same_within_the_bounds)
{
    make_fan_out("", 5, 4);
    std::vector<std::string> reference = walk_with(settings[0]);
#ifdef _WIN32
    // No limit on open files: the table of open directories, of 400 slots,
    // stands for it.
    for (unsigned soft : {400u}) {
#else
    for (rlim_t soft : {130, 24}) {
        open_file_limit limit(soft);
        ASSERT_TRUE(limit.ok);
#endif
        for (unsigned cpus : {2u, 15u}) {
            read_ahead_configure_adapting(cpus, 16);
            std::vector<std::string> seen;
            walk(dos_root, seen);
            EXPECT_EQ(seen, reference) << cpus << " CPUs, limit " << soft;
            read_ahead_peaks peaks = read_ahead_peaks_now();
            EXPECT_LE(peaks.threads, peaks.threads_bound);
            EXPECT_GE(peaks.threads_bound, cpus < peaks.descriptors_bound ? cpus : peaks.descriptors_bound);
            EXPECT_LE(peaks.threads_bound, peaks.descriptors_bound > cpus ? peaks.descriptors_bound : cpus);
            EXPECT_LE(peaks.descriptors, peaks.descriptors_bound);
            EXPECT_LE(peaks.descriptors_bound, soft - 10) << "room kept for the walk";
        }
    }
}

#ifndef _WIN32
TEST_F(read_ahead, descriptors_held_elsewhere_make_it_step_back_and_the_walk_finish)
{
    make_fan_out("", 5, 3);
    std::vector<std::string> reference = walk_with(settings[0]);
    open_file_limit limit(40);
    ASSERT_TRUE(limit.ok);
    for (const setting &s : {setting{16, 2}, setting{64, 512}}) {
        // The budget comes from the limit, but all but 6 of the descriptors
        // are taken, as an inherited set of open files would take them.
        read_ahead_configure(s.workers, s.share);
        std::vector<int> taken;
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken.push_back(fd);
        for (int i = 0; i < 6 && !taken.empty(); ++i) {
            close(taken.back());
            taken.pop_back();
        }
        std::vector<std::string> seen;
        walk(dos_root, seen);
        for (int fd : taken)
            close(fd);
        EXPECT_EQ(seen, reference) << s.workers;
    }
}

#endif

TEST_F(read_ahead, with_workers_settled_the_walk_lists_only_where_it_starts)
{
    // 241 directories of two files each, fifteen in each at two levels: as
    // many as the read-ahead may hold, nearly.
    make_fan_out("", 15, 2);
    const std::size_t directories = 241;
    const std::size_t entries = directories * 4 + (directories - 1);  // files, dots, subdirectories
    const std::size_t root_entries = 4 + 15;
    std::vector<std::string> reference = walk_with(settings[0]);
    ASSERT_EQ(reference.size(), entries);
    read_ahead_counts alone = read_ahead_counts_now();
    EXPECT_EQ(alone.listings_ready, 0u);
    EXPECT_EQ(alone.entries_ready, 0u);
    EXPECT_EQ(alone.listings_here, directories);
    EXPECT_EQ(alone.entries_here, entries);
    for (const setting &s : settings) {
        read_ahead_configure(s.workers, s.share);
        std::vector<std::string> seen;
        walk(dos_root, seen, true);
        EXPECT_EQ(seen, reference) << s.workers;
        read_ahead_counts taken = read_ahead_counts_now();
        if (s.workers <= 1) {
            EXPECT_EQ(taken.listings_here, directories) << s.workers << ": no worker";
            EXPECT_EQ(taken.listings_ready, 0u) << s.workers;
            continue;
        }
        // The walk lists the directory it starts from, and takes every
        // other listing ready.
        EXPECT_EQ(taken.listings_here, 1u) << s.workers << " workers";
        EXPECT_EQ(taken.entries_here, root_entries) << s.workers << " workers";
        EXPECT_EQ(taken.listings_ready, directories - 1) << s.workers << " workers";
        EXPECT_EQ(taken.entries_ready, entries - root_entries) << s.workers << " workers";
    }
}
