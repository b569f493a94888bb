// What the cache of local time may trust: the days on which a zone's own
// definition lets its offset change, read from rule strings and zone files,
// and the zones it must refuse to read.
#include "platform/posix/zone_changes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/zones.h"

namespace {

zone_changes zone;

unsigned long count_at(const std::string &bytes, std::size_t at)
{
    unsigned long value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Where the 64-bit block of a zone file starts: its header.
std::size_t second_header(const std::string &bytes)
{
    // Counts at 20: UT flags, standard flags, leap seconds, transitions,
    // types, characters.
    return 44 + count_at(bytes, 32) * 5 + count_at(bytes, 36) * 6 + count_at(bytes, 40) +
           count_at(bytes, 28) * 8 + count_at(bytes, 24) + count_at(bytes, 20);
}

// The zone file with the type of its first 64-bit transition made one that
// it does not have.
std::string with_bad_type(std::string bytes)
{
    std::size_t header = second_header(bytes);
    std::size_t transitions = count_at(bytes, header + 32);
    if (transitions == 0)
        return "";
    bytes[header + 44 + transitions * 8] = static_cast<char>(count_at(bytes, header + 36));
    return bytes;
}

// The zone file with its first and last 64-bit transitions moved to the
// ends of time.
std::string with_transitions_at_the_ends_of_time(std::string bytes)
{
    std::size_t header = second_header(bytes);
    std::size_t transitions = count_at(bytes, header + 32);
    if (transitions < 2)
        return "";
    std::size_t first = header + 44, last = first + (transitions - 1) * 8;
    bytes[first] = '\x80';
    bytes[last] = '\x7f';
    for (int i = 1; i < 8; ++i) {
        bytes[first + i] = '\0';
        bytes[last + i] = '\xff';
    }
    return bytes;
}

// The zone file with its first 64-bit type named by characters past the end
// of its names.
std::string with_bad_name(std::string bytes)
{
    std::size_t header = second_header(bytes);
    std::size_t types = header + 44 + count_at(bytes, header + 32) * 9;
    bytes[types + 5] = static_cast<char>(count_at(bytes, header + 40));
    return bytes;
}

// As use_zone, with read_zone_changes in place of the platform's reading.
void read_zone(const char *tz, const char *zone_directory = nullptr)
{
    set_zone(tz, zone_directory);
    read_zone_changes(&zone);
}

bool marked(long long day) { return zone.changes.test(static_cast<std::size_t>(day - zone_first_day)); }

// The date of a UTC day, by arithmetic: glibc's gmtime_r counts the leap
// seconds of the zone in use.
std::tm utc_date(long long day)
{
    // After Howard Hinnant's civil_from_days.
    long long z = day + 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    std::tm date{};
    date.tm_mday = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    date.tm_mon = static_cast<int>(mp < 10 ? mp + 2 : mp - 10);
    long long year = yoe + era * 400 + (date.tm_mon <= 1 ? 1 : 0);
    date.tm_year = static_cast<int>(year - 1900);
    date.tm_wday = static_cast<int>(((day + 4) % 7 + 7) % 7);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld-01-01 00:00:00", year);
    date.tm_yday = static_cast<int>(day - utc(text) / 86400);
    return date;
}

// Every day from `first` to `last` marked exactly where `changes_on` says,
// reporting the first five days that are not.
void expect_marks_exactly(const char *tz, bool (*changes_on)(const std::tm &utc_day),
                          long long first, long long last)
{
    long wrong = 0;
    for (long long day = first; day <= last; ++day) {
        std::tm d = utc_date(day);
        if (marked(day) != changes_on(d) && wrong++ < 5)
            ADD_FAILURE() << tz << ": " << d.tm_year + 1900 << "-" << d.tm_mon + 1 << "-"
                          << d.tm_mday << (marked(day) ? " is marked" : " is not marked");
    }
    EXPECT_EQ(wrong, 0) << tz;
}

// Local time minus UTC at `moment`, as localtime_r has it.
long long offset_at(std::time_t moment) { return utc(local_text(moment).c_str()) - moment; }

// The days the offset table covers on which localtime_r gives the start and
// the end different offsets, each of which must be marked; and no more than
// `most_per_year` marked days a year, or the cache would be of little use.
void expect_marks_cover_every_change(const char *name, int most_per_year)
{
    ASSERT_TRUE(zone.known) << name;
    long missed = 0;
    for (long long day = zone_first_day; day <= zone_last_day; ++day) {
        std::time_t start = static_cast<std::time_t>(day * 86400);
        if (offset_at(start) != offset_at(start + 86399) && !marked(day) && missed++ < 5)
            ADD_FAILURE() << name << ": the offset changes on " << local_text(start)
                          << " (local), which is not marked";
    }
    EXPECT_EQ(missed, 0) << name;
    EXPECT_LE(zone.changes.count(), static_cast<std::size_t>(most_per_year) * 129) << name;
}

// Every case runs with its own directory for zone files, and the zone it
// found restored after it.
using zone_changes = zone_file_test;

TEST_F(zone_changes, marks_every_day_on_which_a_rule_string_changes)
{
    for (const char *tz : {"CET-1CEST,M3.5.0,M10.5.0/3", "ABC+11:30DEF,M3.2.0,M11.1.0",
                           "<-0330>3:30<-0230>,M3.2.0/-1,M11.1.0/25", "AAA-14BBB-13,J1/0,J365/25",
                           "AAA0BBB,J100/10,J100/12"}) {
        read_zone(tz);
        expect_marks_cover_every_change(tz, 2);
    }
}

TEST_F(zone_changes, marks_every_day_on_which_a_zone_of_the_tz_database_changes)
{
    read_zone("Europe/Berlin");
    if (local_text(utc("2021-07-01 12:00:00")) != "2021-07-01 14:00:00")
        GTEST_SKIP() << "the tz database is not installed here (Debian package tzdata): Europe/Berlin "
                        "reads 2021-07-01 12:00:00 UTC as "
                     << local_text(utc("2021-07-01 12:00:00"));
    for (const char *tz : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
                           "Pacific/Apia", "Asia/Kathmandu", "EST5EDT"}) {
        read_zone(tz);
        // EST5EDT's own rule string is marked as well as its file.
        expect_marks_cover_every_change(tz, 4);
    }
}

TEST_F(zone_changes, marks_the_hosts_own_zone)
{
    read_zone(nullptr);
    expect_marks_cover_every_change("TZ unset", 4);
}

TEST_F(zone_changes, marks_exactly_the_days_a_rule_string_names)
{
    struct {
        const char *tz;
        bool (*changes_on)(const std::tm &utc_day);
    } cases[] = {
        {"AAA0BBB,J100/10,J100/12", [](const std::tm &d) { return d.tm_mon == 3 && d.tm_mday == 10; }},
        // The last Sundays of March and October.
        {"CET-1CEST,M3.5.0,M10.5.0/3",
         [](const std::tm &d) { return (d.tm_mon == 2 || d.tm_mon == 9) && d.tm_wday == 0 && d.tm_mday > 24; }},
        // The second Sunday of March at 02:30 UTC, the Monday after the
        // first Sunday of November at 03:30 UTC.
        {"<-0330>3:30<-0230>,M3.2.0/-1,M11.1.0/25",
         [](const std::tm &d) {
             return (d.tm_mon == 2 && d.tm_wday == 0 && d.tm_mday > 7 && d.tm_mday <= 14) ||
                    (d.tm_mon == 10 && d.tm_wday == 1 && d.tm_mday > 1 && d.tm_mday <= 8);
         }},
        // Changes at midnight UTC touch no day.
        {"AAA0BBB,J100/0,J101/1", [](const std::tm &) { return false; }},
        // Days counted from 0 count February 29; Julian days never do.
        {"AAA0BBB,59/12,60/12", [](const std::tm &d) { return d.tm_yday == 59 || d.tm_yday == 60; }},
        {"AAA0BBB,J59/12,J60/12",
         [](const std::tm &d) { return (d.tm_mon == 1 && d.tm_mday == 28) || (d.tm_mon == 2 && d.tm_mday == 1); }},
    };
    for (const auto &c : cases) {
        read_zone(c.tz);
        ASSERT_TRUE(zone.known) << c.tz;
        expect_marks_exactly(c.tz, c.changes_on, zone_first_day + 2, zone_last_day - 2);
    }
}

TEST_F(zone_changes, knows_the_zones_that_never_change)
{
    for (const char *tz : {"UTC", "", ":", "Nowhere/Atlantis", "XYZ-2", "<+0545>-5:45", "AAA+24"}) {
        read_zone(tz);
        EXPECT_TRUE(zone.known) << '"' << tz << '"';
        EXPECT_EQ(zone.changes.count(), 0u) << '"' << tz << '"';
    }
}

// Strings POSIX does not describe, which glibc still reads, its own way.
TEST_F(zone_changes, trusts_no_rule_string_it_cannot_read_as_posix_has_it)
{
    for (const char *tz : {"AAA5,J100/10,J100/12", "AAA0BBB,J100/10,J100/12junk", "AAA0BBB,J100/10",
                           "AAA5BBB", "AAA5BBB,", "AAA5:", "AAA25", "AAA0BBB,J0/2,J100", "AAA0BBB,M13.1.0,M1.1.0",
                           "AAA0BBB,J100/168,J200", "AAA0BBB,J1000,J200", "AAA0BBB4:60,J1,J200"}) {
        read_zone(tz);
        EXPECT_FALSE(zone.known) << tz;
    }
}

TEST_F(zone_changes, marks_a_zone_file_s_transitions_leap_seconds_and_closing_rule)
{
    std::ofstream(directory + "/leaps") << "Leap\t2016\tDec\t31\t23:59:60\t+\tS\n";
    if (!compile("Zone Test/Twice 0 - AAA 2026 Apr 10 10:00u\n"
                 "  1:00 - BBB 2026 Apr 10 10:30u\n"
                 "  0 - AAA\n"
                 "Rule Twice min max - Apr 10 10:00u 1:00 B\n"
                 "Rule Twice min max - Apr 10 11:00u 0 A\n"
                 "Zone Test/Rule 0 Twice AA%s\n",
                 "-b slim") ||
        !compile("Zone Test/Leap 0 - LLL\n", "-L '" + directory + "/leaps'"))
        GTEST_SKIP() << skipped_because;
    struct {
        const char *tz;
        bool in_tzdir;
        bool (*changes_on)(const std::tm &utc_day);
    } cases[] = {
        {"Test/Twice", true,
         [](const std::tm &d) { return d.tm_year == 126 && d.tm_mon == 3 && d.tm_mday == 10; }},
        {"Test/Rule", false, [](const std::tm &d) { return d.tm_mon == 3 && d.tm_mday == 10; }},
        // The leap second, 2017-01-01 00:00:00 in seconds since 1970, opens
        // the day; the second after it does not.
        {"Test/Leap", false,
         [](const std::tm &d) { return d.tm_year == 117 && d.tm_mon == 0 && d.tm_mday == 1; }},
    };
    for (const auto &c : cases) {
        std::string absolute = ":" + directory + "/" + c.tz;
        if (c.in_tzdir)
            read_zone(c.tz, directory.c_str());
        else
            read_zone(absolute.c_str());
        ASSERT_TRUE(zone.known) << c.tz;
        expect_marks_exactly(c.tz, c.changes_on, zone_first_day, zone_last_day);
    }
}

// Files the C library may read otherwise than here, or that may be zone
// files it read while this process could not: then nothing is trusted.
TEST_F(zone_changes, trusts_no_zone_file_it_cannot_read)
{
    if (!compile("Zone Test/Plain 1:00 - PPP 2026 Apr 10 10:00u\n  2:00 - QQQ 2027 Apr 10 10:00u\n"
                 "  1:00 - PPP\n"
                 "Zone Test/Far 72:00 - FAR\n"))
        GTEST_SKIP() << skipped_because;
    std::string plain = directory + "/Test/Plain";
    read_zone((":" + plain).c_str());
    ASSERT_TRUE(zone.known) << "the untouched file";

    std::ifstream in(plain, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto write = [&](const std::string &name, const std::string &content) {
        std::ofstream(directory + "/" + name, std::ios::binary) << content;
        return ":" + directory + "/" + name;
    };
    struct {
        const char *what;
        std::string tz;
    } cases[] = {
        {"cut short", write("short", bytes.substr(0, bytes.size() / 2))},
        {"a transition of a type it does not have", write("bad-type", with_bad_type(bytes))},
        {"a type named past its names", write("bad-name", with_bad_name(bytes))},
        {"a closing rule with no rule", write("no-rule", bytes.substr(0, bytes.rfind('\n', bytes.size() - 2)) + "\nAAA5BBB\n")},
        {"a closing rule glibc reads loosely", write("loose", bytes.substr(0, bytes.rfind('\n', bytes.size() - 2)) + "\nAAA5,J100/10,J100/12\n")},
        {"larger than read here", write("large", bytes + std::string(300 * 1024, '\0'))},
        {"three days from UTC", ":" + directory + "/Test/Far"},
    };
    for (const auto &c : cases) {
        read_zone(c.tz.c_str());
        EXPECT_FALSE(zone.known) << c.what;
    }

    // A pipe is never opened to wait on it.
    std::string fifo = directory + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("TZ", (":" + fifo).c_str(), 1);
    read_zone_changes(&zone);
    EXPECT_FALSE(zone.known) << "a pipe";

    // With no descriptor to spare, the file cannot be read here though the
    // C library may have read it.
    setenv("TZ", (":" + plain).c_str(), 1);
    rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    int spare = open("/dev/null", O_RDONLY);
    ASSERT_GE(spare, 0);
    rlimit tight = limit;
    tight.rlim_cur = static_cast<rlim_t>(spare);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    read_zone_changes(&zone);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    close(spare);
    EXPECT_FALSE(zone.known) << "no descriptor";

    // Transitions at the ends of time are a zone file's right.
    read_zone(write("ends-of-time", with_transitions_at_the_ends_of_time(bytes)).c_str());
    EXPECT_TRUE(zone.known) << "transitions at the ends of time";

    // What is not a zone file is no zone file to the C library either.
    read_zone((":" + write("text", "not a zone file\n")).c_str());
    EXPECT_TRUE(zone.known) << "a text file";
    read_zone((":" + directory).c_str());
    EXPECT_TRUE(zone.known) << "a directory";
}

TEST_F(zone_changes, finds_the_zone_files_the_c_library_would_wait_on)
{
    // The C library is never asked to read these zones: it would wait.
    std::string rules = directory + "/rules";
    ASSERT_EQ(mkdir(rules.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((directory + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((rules + "/Universal").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((rules + "/posixrules").c_str(), 0600), 0);
    std::ofstream(directory + "/plain") << "not a zone file\n";
    std::string fifo = directory + "/fifo", plain = directory + "/plain";
    struct {
        std::string tz;
        const std::string &zone_directory;
        bool special;
    } cases[] = {
        {":" + fifo, directory, true},
        {fifo, directory, true},
        {"fifo", directory, true},
        {":fifo", directory, true},
        {"/dev/null", directory, true},
        {"", rules, true},                          // "Universal"
        {"EST5EDT", rules, true},                   // its rules from "posixrules"
        {"EST5EDT,M3.2.0,M11.1.0", rules, false},   // rules of its own
        {"UTC0", rules, false},
        {":", rules, false},                        // names no file
        {plain, directory, false},
        {directory, directory, false},
        {"Nowhere/Atlantis", directory, false},
        {"fifo", rules, false},
    };
    for (const auto &c : cases) {
        setenv("TZ", c.tz.c_str(), 1);
        setenv("TZDIR", c.zone_directory.c_str(), 1);
        EXPECT_EQ(zone_file_special(), c.special) << "TZ=" << c.tz << " TZDIR=" << c.zone_directory;
    }
}

}  // namespace
