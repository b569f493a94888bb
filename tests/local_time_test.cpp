// The fast conversion of host times to DOS packed times, against
// localtime_r itself, in zones with odd offsets, DST and leap seconds.
#include "platform/posix/local_time.h"

#include <cstdlib>
#include <ctime>

#include <time.h>

#include <gtest/gtest.h>

#include "platform/dos_time.h"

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

void use_zone(const char *zone)
{
    setenv("TZ", zone, 1);
    tzset();
    host_zone_check();
}

}  // namespace

TEST(host_dos_time, agrees_with_localtime_r_everywhere_in_the_dos_range_and_beyond)
{
    const char *zones[] = {"UTC",           "America/New_York",    "Europe/Berlin",
                           "Asia/Kathmandu", "Australia/Lord_Howe", "Pacific/Apia",
                           "right/UTC",     "XYZ-2",               "ABC+11:30DEF,M3.2.0,M11.1.0"};
    // 1979-12-20 to 2108-01-10, in steps that visit every time of day.
    const std::time_t first = 314496000;
    const std::time_t last = 4355884800LL;
    for (const char *zone : zones) {
        use_zone(zone);
        long disagreements = 0;
        for (std::time_t t = first; t < last; t += 20011) {
            std::uint16_t date, time, want_date, want_time;
            host_dos_time(t, &date, &time);
            slow_dos_time(t, &want_date, &want_time);
            if (date != want_date || time != want_time) {
                if (disagreements++ < 5)
                    ADD_FAILURE() << zone << " at " << t << ": " << date << " " << time
                                  << ", localtime_r gives " << want_date << " " << want_time;
            }
        }
        EXPECT_EQ(disagreements, 0) << zone;
    }
    use_zone("UTC");
}

TEST(host_dos_time, every_second_of_a_dst_change_day)
{
    struct {
        const char *zone;
        std::time_t day_start;  // UTC midnight of the day of a change
    } cases[] = {
        {"America/New_York", 1615680000},     // 2021-03-14
        {"Europe/Berlin", 1635638400},        // 2021-10-31
        {"Australia/Lord_Howe", 1633219200},  // 2021-10-03, half an hour
    };
    for (const auto &c : cases) {
        use_zone(c.zone);
        for (std::time_t t = c.day_start - 86400; t < c.day_start + 2 * 86400; ++t) {
            std::uint16_t date, time, want_date, want_time;
            host_dos_time(t, &date, &time);
            slow_dos_time(t, &want_date, &want_time);
            ASSERT_EQ(date, want_date) << c.zone << " at " << t;
            ASSERT_EQ(time, want_time) << c.zone << " at " << t;
        }
    }
    use_zone("UTC");
}

TEST(host_dos_time, a_new_zone_is_noticed)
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
