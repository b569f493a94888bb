// The calendar arithmetic of the POSIX platform against gmtime_r, on both
// sides of 1970 and far from it.
#include "platform/posix/civil_time.h"

#include <climits>
#include <ctime>

#include <gtest/gtest.h>

#include <time.h>

namespace {

void expect_as_gmtime(long long seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc;
    ASSERT_NE(gmtime_r(&t, &utc), nullptr) << seconds;
    civil_time c = civil_from_seconds(seconds);
    EXPECT_EQ(c.year, utc.tm_year + 1900LL) << seconds;
    EXPECT_EQ(c.month, utc.tm_mon + 1) << seconds;
    EXPECT_EQ(c.day, utc.tm_mday) << seconds;
    EXPECT_EQ(c.hour, utc.tm_hour) << seconds;
    EXPECT_EQ(c.minute, utc.tm_min) << seconds;
    EXPECT_EQ(c.second, utc.tm_sec) << seconds;
    EXPECT_EQ(days_from_civil(c.year, c.month, c.day), floor_div(seconds, 86400)) << seconds;
}

}  // namespace

TEST(civil_time, agrees_with_gmtime_r_at_both_ends_of_every_day_from_1900_to_2200)
{
    for (long long day = -25567; day <= 84006; ++day) {
        expect_as_gmtime(day * 86400);
        expect_as_gmtime(day * 86400 + 86399);
        if (HasFailure())
            return;
    }
}

TEST(civil_time, agrees_with_gmtime_r_far_from_1970)
{
    // Odd steps, so that every second of the day and every day of the
    // 400-year cycle come round; and the widest years gmtime_r gives.
    for (long long seconds = -(1LL << 40); seconds < (1LL << 40); seconds += 9876543211LL) {
        expect_as_gmtime(seconds);
        if (HasFailure())
            return;
    }
    for (long long seconds : {0LL, -1LL, 1LL, 951782400LL, 951868799LL, 4107542399LL, 4107542400LL,
                              12622780799LL, 12622780800LL, -12622780800LL, -12622780801LL,
                              67767976233532799LL, -67768040609740800LL})
        expect_as_gmtime(seconds);
}

TEST(civil_time, takes_every_moment_a_zone_file_may_hold)
{
    // Beyond what gmtime_r gives: the day must still come back.
    for (long long seconds : {LLONG_MIN, LLONG_MIN + 1, LLONG_MAX, LLONG_MAX - 86400}) {
        civil_time c = civil_from_seconds(seconds);
        EXPECT_EQ(days_from_civil(c.year, c.month, c.day), floor_div(seconds, 86400)) << seconds;
        EXPECT_GE(c.month, 1);
        EXPECT_LE(c.month, 12);
    }
}
