// The fast conversion of host times to DOS packed times, against
// localtime_r itself: in the zones of the tz database, in rule strings and
// zone files that change offset twice within one UTC day, with leap seconds,
// and far from UTC. Each case first proves that the C library reads the
// zone as the case means it, so that no case can pass by comparing UTC with
// UTC.
#include "platform/posix/local_time.h"

#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_time.h"
#include "tests/zones.h"

namespace {

void slow_dos_time(std::time_t moment, std::uint16_t *date, std::uint16_t *time)
{
    std::tm local;
    if (host_local_time(moment, &local))
        pack_dos_time(local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec, date, time);
    else
        pack_dos_time(moment < 0 ? 0 : 1LL << 62, 1, 1, 0, 0, 0, date, time);
}

// Converts every `step`-th second from `first` to `last` and counts the
// moments where host_dos_time and localtime_r differ, reporting the first few.
long disagreements(const std::string &zone, std::time_t first, std::time_t last,
                   std::time_t step)
{
    long count = 0;
    for (std::time_t t = first; t <= last; t += step) {
        std::uint16_t date, time, want_date, want_time;
        host_dos_time(t, &date, &time);
        slow_dos_time(t, &want_date, &want_time);
        if ((date != want_date || time != want_time) && count++ < 5)
            ADD_FAILURE() << zone << " at " << t << " (" << local_text(t) << "): " << date << " "
                          << time << ", localtime_r gives " << want_date << " " << want_time;
    }
    return count;
}

// A moment and what localtime_r must make of it once the zone is read.
struct probe {
    const char *moment;  // UTC
    const char *local;
};

// Empty when every probe holds, else what the C library made of the first
// that does not.
std::string misread(const char *zone, const std::vector<probe> &probes)
{
    for (const probe &p : probes) {
        std::string local = local_text(utc(p.moment));
        if (local != p.local)
            return std::string(zone) + " reads " + p.moment + " UTC as " + local + ", not " +
                   p.local;
    }
    return "";
}

// 1979-12-20 to 2108-01-10, in steps that visit every time of day.
const std::time_t range_first = 314496000;
const std::time_t range_last = 4355884800LL;
const std::time_t range_step = 20011;

struct named_zone {
    const char *zone;
    std::vector<probe> probes;
};

// Zones of the tz database, each with a moment that only it reads so.
const std::vector<named_zone> database_zones = {
    {"America/New_York", {{"2021-07-01 12:00:00", "2021-07-01 08:00:00"}}},
    {"Europe/Berlin", {{"2021-07-01 12:00:00", "2021-07-01 14:00:00"}}},
    {"Asia/Kathmandu", {{"2021-07-01 12:00:00", "2021-07-01 17:45:00"}}},
    {"Australia/Lord_Howe", {{"2021-01-01 12:00:00", "2021-01-01 23:00:00"}}},
    {"Pacific/Apia",
     {{"2011-12-30 09:59:59", "2011-12-29 23:59:59"}, {"2011-12-30 10:00:00", "2011-12-31 00:00:00"}}},
};

// Empty when every zone of the tz database above is installed.
std::string missing_database_zones()
{
    for (const named_zone &z : database_zones) {
        use_zone(z.zone);
        std::string why = misread(z.zone, z.probes);
        if (!why.empty())
            return "the tz database is not installed here (Debian package tzdata): " + why;
    }
    return "";
}

// Every case runs with its own directory for zone files, and the zone it
// found restored after it.
using local_time = zone_file_test;

}  // namespace

TEST_F(local_time, agrees_with_localtime_r_in_rule_strings_across_the_dos_range)
{
    const std::vector<named_zone> zones = {
        {"XYZ-2", {{"2021-07-01 12:00:00", "2021-07-01 14:00:00"}}},
        {"ABC+11:30DEF,M3.2.0,M11.1.0", {{"2021-07-01 12:00:00", "2021-07-01 01:30:00"}}},
        {"CET-1CEST,M3.5.0,M10.5.0/3", {{"2021-07-01 12:00:00", "2021-07-01 14:00:00"}}},
        // Changes an hour before the day starts and an hour after it ends.
        {"<-0330>3:30<-0230>,M3.2.0/-1,M11.1.0/25",
         {{"2021-03-13 23:59:59", "2021-03-13 20:29:59"}, {"2021-03-14 02:30:00", "2021-03-14 00:00:00"}}},
        {"AAA0BBB,J100/10,J100/12", {{"2026-04-10 10:30:00", "2026-04-10 11:30:00"}}},
    };
    for (const named_zone &z : zones) {
        use_zone(z.zone);
        ASSERT_EQ(misread(z.zone, z.probes), "");
        EXPECT_EQ(disagreements(z.zone, range_first, range_last, range_step), 0) << z.zone;
    }
}

TEST_F(local_time, agrees_with_localtime_r_in_the_zones_of_the_tz_database)
{
    std::string missing = missing_database_zones();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    for (const named_zone &z : database_zones) {
        use_zone(z.zone);
        EXPECT_EQ(disagreements(z.zone, range_first, range_last, range_step), 0) << z.zone;
    }
}

TEST_F(local_time, agrees_with_localtime_r_in_the_hosts_own_zone)
{
    use_zone(nullptr);
    EXPECT_EQ(disagreements("TZ unset", range_first, range_last, range_step), 0);
}

TEST_F(local_time, agrees_with_localtime_r_every_second_of_a_dst_change_day)
{
    std::string missing = missing_database_zones();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    struct {
        const char *zone;
        const char *day;  // UTC midnight of the day of a change
    } cases[] = {
        {"America/New_York", "2021-03-14 00:00:00"},
        {"Europe/Berlin", "2021-10-31 00:00:00"},
        {"Australia/Lord_Howe", "2021-10-03 00:00:00"},  // half an hour
        {"Pacific/Apia", "2011-12-30 00:00:00"},         // a whole day left out
    };
    for (const auto &c : cases) {
        use_zone(c.zone);
        std::time_t day = utc(c.day);
        EXPECT_EQ(disagreements(c.zone, day - 86400, day + 2 * 86400, 1), 0) << c.zone;
    }
}

// Each zone changes its offset and changes it back within one UTC day (or
// exactly at its ends), so that the day's two ends agree while the middle
// does not. Every second of the day and of an hour either side.
TEST_F(local_time, agrees_with_localtime_r_every_second_of_a_day_whose_offset_changes_and_back)
{
    struct {
        const char *zone;
        const char *day;
        std::vector<probe> probes;  // the change and the change back
    } cases[] = {
        // An hour ahead from 10:00 to 11:00 UTC (11:00 to 12:00 local).
        {"AAA0BBB,J100/10,J100/12", "2026-04-10 00:00:00",
         {{"2026-04-10 09:59:59", "2026-04-10 09:59:59"}, {"2026-04-10 10:30:00", "2026-04-10 11:30:00"},
          {"2026-04-10 11:00:00", "2026-04-10 11:00:00"}}},
        // An hour ahead for half an hour.
        {"AAA0BBB,J100/10,J100/11:30", "2026-04-10 00:00:00",
         {{"2026-04-10 10:15:00", "2026-04-10 11:15:00"}, {"2026-04-10 10:30:00", "2026-04-10 10:30:00"}}},
        // West of UTC: 15:00 to 16:00 UTC.
        {"AAA5BBB,J100/10,J100/12", "2026-04-10 00:00:00",
         {{"2026-04-10 14:59:59", "2026-04-10 09:59:59"}, {"2026-04-10 15:30:00", "2026-04-10 11:30:00"},
          {"2026-04-10 16:00:00", "2026-04-10 11:00:00"}}},
        // Half an hour, in a zone half an hour off the hour: 04:30 to 05:00 UTC.
        {"AAA-5:30BBB-6,J100/10,J100/11", "2026-04-10 00:00:00",
         {{"2026-04-10 04:29:59", "2026-04-10 09:59:59"}, {"2026-04-10 04:45:00", "2026-04-10 10:45:00"},
          {"2026-04-10 05:00:00", "2026-04-10 10:30:00"}}},
        // Summer time all year but for 09:00 to 12:00 UTC.
        {"AAA0BBB,J100/12,J100/10", "2026-04-10 00:00:00",
         {{"2026-04-10 08:59:59", "2026-04-10 09:59:59"}, {"2026-04-10 10:00:00", "2026-04-10 10:00:00"},
          {"2026-04-10 12:00:00", "2026-04-10 13:00:00"}}},
        // Summer time for exactly the UTC day, its changes at midnight UTC.
        {"AAA0BBB,J100/0,J101/1", "2026-04-10 00:00:00",
         {{"2026-04-09 23:59:59", "2026-04-09 23:59:59"}, {"2026-04-10 00:00:00", "2026-04-10 01:00:00"},
          {"2026-04-11 00:00:00", "2026-04-11 00:00:00"}}},
        // An hour ahead across midnight UTC, 23:30 to 00:30.
        {"AAA0BBB,J100/23:30,J101/1:30", "2026-04-10 00:00:00",
         {{"2026-04-10 23:45:00", "2026-04-11 00:45:00"}, {"2026-04-11 00:30:00", "2026-04-11 00:30:00"}}},
    };
    for (const auto &c : cases) {
        use_zone(c.zone);
        ASSERT_EQ(misread(c.zone, c.probes), "");
        std::time_t day = utc(c.day);
        EXPECT_EQ(disagreements(c.zone, day - 3600, day + 86400 + 3600, 1), 0) << c.zone;
    }
}

// Strings that POSIX does not describe but glibc reads all the same, with
// changes of their own: the cache cannot read them, so it must not trust
// them.
TEST_F(local_time, agrees_with_localtime_r_in_rule_strings_read_more_loosely_than_posix)
{
    struct {
        const char *zone;
        std::vector<probe> probes;
    } cases[] = {
        // No summer time's name: glibc keeps the rules, at offset 0, so the
        // zone is 5 hours behind only from 12:00 to 15:00 UTC.
        {"AAA5,J100/10,J100/12",
         {{"2026-04-10 11:59:59", "2026-04-10 11:59:59"}, {"2026-04-10 13:00:00", "2026-04-10 08:00:00"},
          {"2026-04-10 15:00:00", "2026-04-10 15:00:00"}}},
        // Bytes after the last rule's time, which glibc passes over.
        {"AAA0BBB,J100/10,J100/12junk", {{"2026-04-10 10:30:00", "2026-04-10 11:30:00"}}},
        // One rule only: glibc ends summer time as the United States do.
        {"AAA0BBB,J100/10", {{"2026-07-01 12:00:00", "2026-07-01 13:00:00"}, {"2026-12-01 12:00:00", "2026-12-01 12:00:00"}}},
    };
    for (const auto &c : cases) {
        use_zone(c.zone);
        std::string why = misread(c.zone, c.probes);
        if (!why.empty())
            GTEST_SKIP() << "this C library reads the string otherwise than glibc: " << why;
        EXPECT_EQ(disagreements(c.zone, utc("2026-04-09 23:00:00"), utc("2026-04-11 01:00:00"), 1), 0)
            << c.zone;
        EXPECT_EQ(disagreements(c.zone, range_first, range_last, range_step), 0) << c.zone;
    }
}

TEST_F(local_time, agrees_with_a_zone_file_that_changes_twice_in_a_day_and_back)
{
    // zic merges a change into the one before it where local time would
    // not pass the earlier one's again, so the middle hour lasts.
    if (!compile("Zone Test/Twice 0 - AAA 2026 Apr 10 10:00u\n"
                 "  1:00 - BBB 2026 Apr 10 10:30u\n"
                 "  0 - AAA 2026 Apr 10 12:00u\n"
                 "  0:30 - CCC 2026 Apr 10 12:20u\n"
                 "  0 - AAA\n"))
        GTEST_SKIP() << skipped_because;
    const std::vector<probe> probes = {{"2026-04-10 09:59:59", "2026-04-10 09:59:59"},
                                       {"2026-04-10 10:15:00", "2026-04-10 11:15:00"},
                                       {"2026-04-10 10:45:00", "2026-04-10 10:45:00"},
                                       {"2026-04-10 12:10:00", "2026-04-10 12:40:00"},
                                       {"2026-04-10 12:20:00", "2026-04-10 12:20:00"}};
    std::string absolute = ":" + directory + "/Test/Twice";
    std::time_t day = utc("2026-04-10 00:00:00");
    // Named by its path, and by its name under TZDIR.
    for (int by_name = 0; by_name < 2; ++by_name) {
        if (by_name)
            use_zone("Test/Twice", directory.c_str());
        else
            use_zone(absolute.c_str());
        ASSERT_EQ(misread("Test/Twice", probes), "");
        EXPECT_EQ(disagreements("Test/Twice", day - 3600, day + 86400 + 3600, 1), 0);
        EXPECT_EQ(disagreements("Test/Twice", range_first, range_last, range_step), 0);
    }
}

// Compiled slim, the file lists few changes and leaves the years after to
// the rule string at its end.
TEST_F(local_time, agrees_with_a_zone_file_whose_closing_rule_changes_twice_in_a_day)
{
    if (!compile("Rule Twice min max - Apr 10 10:00u 1:00 B\n"
                 "Rule Twice min max - Apr 10 11:00u 0 A\n"
                 "Zone Test/Rule 0 Twice AA%s\n",
                 "-b slim"))
        GTEST_SKIP() << skipped_because;
    use_zone((":" + directory + "/Test/Rule").c_str());
    ASSERT_EQ(misread("Test/Rule", {{"2100-04-10 10:30:00", "2100-04-10 11:30:00"},
                                    {"2100-04-10 11:00:00", "2100-04-10 11:00:00"},
                                    {"2026-04-10 10:59:59", "2026-04-10 11:59:59"}}),
              "");
    for (const char *day : {"2026-04-10 00:00:00", "2100-04-10 00:00:00"})
        EXPECT_EQ(disagreements("Test/Rule", utc(day) - 3600, utc(day) + 86400 + 3600, 1), 0) << day;
    EXPECT_EQ(disagreements("Test/Rule", range_first, range_last, range_step), 0);
}

// A leap second shows as 23:59:60, and every moment after it is a second
// behind: days without one are still one offset throughout.
TEST_F(local_time, agrees_with_a_zone_file_that_has_a_leap_second)
{
    std::ofstream(directory + "/leaps") << "Leap\t2016\tDec\t31\t23:59:60\t+\tS\n";
    if (!compile("Zone Test/Leap 0 - LLL\n", "-L '" + directory + "/leaps'"))
        GTEST_SKIP() << skipped_because;
    use_zone((":" + directory + "/Test/Leap").c_str());
    ASSERT_EQ(misread("Test/Leap", {{"2016-12-31 23:59:59", "2016-12-31 23:59:59"},
                                    {"2017-01-01 00:00:00", "2016-12-31 23:59:60"},
                                    {"2020-01-01 00:00:00", "2019-12-31 23:59:59"}}),
              "");
    std::time_t day = utc("2016-12-31 00:00:00");
    EXPECT_EQ(disagreements("Test/Leap", day, day + 2 * 86400, 1), 0);
    day = utc("2020-01-01 00:00:00");
    EXPECT_EQ(disagreements("Test/Leap", day, day + 86400, 1), 0);
    EXPECT_EQ(disagreements("Test/Leap", range_first, range_last, range_step), 0);
}

// Three days east or west of UTC, a moment of a UTC day outside the DOS
// range is inside it locally.
TEST_F(local_time, agrees_with_a_zone_file_further_than_two_days_from_utc)
{
    if (!compile("Zone Test/East 72:00 - EEE\nZone Test/West -72:00 - WWW\n"))
        GTEST_SKIP() << skipped_because;
    use_zone((":" + directory + "/Test/East").c_str());
    ASSERT_EQ(misread("Test/East", {{"1979-12-29 12:00:00", "1980-01-01 12:00:00"}}), "");
    std::uint16_t date, time;
    host_dos_time(utc("1979-12-29 12:00:00"), &date, &time);
    EXPECT_EQ(date, 0 << 9 | 1 << 5 | 1);
    EXPECT_EQ(time, 12 << 11);
    EXPECT_EQ(disagreements("Test/East", utc("1979-12-20 00:00:00"), utc("1980-01-10 00:00:00"), 599), 0);

    use_zone((":" + directory + "/Test/West").c_str());
    ASSERT_EQ(misread("Test/West", {{"2108-01-03 12:00:00", "2107-12-31 12:00:00"}}), "");
    host_dos_time(utc("2108-01-03 12:00:00"), &date, &time);
    EXPECT_EQ(date, 127 << 9 | 12 << 5 | 31);
    EXPECT_EQ(time, 12 << 11);
    EXPECT_EQ(disagreements("Test/West", utc("2107-12-20 00:00:00"), utc("2108-01-10 00:00:00"), 599), 0);
}

TEST_F(local_time, notices_a_new_zone)
{
    use_zone("UTC");
    std::uint16_t date, time;
    host_dos_time(588865531, &date, &time);  // 1988-08-29 13:45:31 UTC
    EXPECT_EQ(date, (1988 - 1980) << 9 | 8 << 5 | 29);
    EXPECT_EQ(time, 13 << 11 | 45 << 5 | 15);
    use_zone("XYZ-2");
    host_dos_time(588865531, &date, &time);
    EXPECT_EQ(time, 15 << 11 | 45 << 5 | 15);
    use_zone("UTC");
}
