/*
 * Checks dates kept as serial numbers, with 1899-12-30 as day 0 and the time of day as the
 * fraction. Fixed values and a long run of days come first, then rounding, arithmetic across day
 * 0, Warsaw time against UTC and the replaceable clock. Several checks pack the parts into one
 * number, such as 18991229, so that one comparison covers them all.
 */
#include "Clock.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "TestSupport.h"

#include <cmath>

namespace {

TEST(DateTimeEncode, KnownSerialNumbers)
{
    struct {
        int y, m, d;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},    {1900, 1, 1, 2},    {1899, 12, 29, -1},
        {2016, 5, 1, 42491}, {2000, 2, 29, 36585}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << '-' << c.m << '-' << c.d;
        int y, m, d;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
    }
}

TEST(DateTimeEncode, EveryDayOfFourCenturiesRoundTrips)
{
    TDateTime prev = EncodeDate(1799, 12, 31);
    for (int y = 1800; y < 2200; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= DaysInAMonth(y, m); ++d) {
                const TDateTime v = EncodeDate(y, m, d);
                // Each day must be exactly one more than the day before. This also tests the
                // century rule: 1800, 1900 and 2100 have no 29 February, 2000 has one. ASSERT
                // stops at the first bad day instead of reporting up to 146097 of them.
                ASSERT_EQ(v, prev + 1) << y << '-' << m << '-' << d;
                int yy, mm, dd;
                DecodeDate(v, yy, mm, dd);
                ASSERT_TRUE(yy == y && mm == m && dd == d);
                prev = v;
            }
}

TEST(DateTimeEncode, BadArgumentsFail)
{
    // The Try forms report a bad argument by returning false, the plain forms by throwing.
    TDateTime v;
    EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
    EXPECT_THROW(EncodeDate(2023, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
}

TEST(DateTimeDecode, TimesRoundToTheMillisecond)
{
    int h, n, s, ms;
    // The last millisecond of a day is the tight case: the fraction is a binary double, and
    // cutting it off instead of rounding could give 998.
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235959999);
    // noon of 1899-12-29: the fraction runs forwards before day 0 as well
    int y, m, d;
    DecodeDateTime(-1.5, y, m, d, h, n, s, ms);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
    EXPECT_EQ(h, 12);
    // Before day 0 the time is taken away from the day number: 06:00 on day -1 is -1.25, not
    // -0.75.
    EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);
    EXPECT_EQ(DayOfWeek(0), 7);                            // 1899-12-30 was a Saturday
    EXPECT_EQ(DayOfTheWeek(EncodeDate(2026, 12, 14)), 1);  // a Monday
}

TEST(DateTimeArithmetic, MillisecondsAcrossDayZero)
{
    const TDateTime a = EncodeDateTime(1899, 12, 29, 23, 0, 0, 0);
    // Adding 2/24 to the raw number, about -1.958, would give -1.875, which reads as 21:00 on the
    // same day. The right result is 01:00 on day 0.
    const TDateTime b = IncMilliSecond(a, 2 * 3600 * 1000);
    int y, m, d, h, n, s, ms;
    DecodeDateTime(b, y, m, d, h, n, s, ms);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991230);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(MilliSecondsBetween(a, b), 7200000);
    EXPECT_EQ(DateTimeToUnix(EncodeDate(1970, 1, 2)), 86400);
    EXPECT_EQ(UnixToDateTime(0), EncodeDate(1970, 1, 1));
}

TEST(DateTimeZones, WarsawSummerAndWinterTime)
{
    // the test main pins TZ to Europe/Warsaw
    const TDateTime winter = EncodeDateTime(2026, 1, 15, 12, 0, 0, 0);
    const TDateTime summer = EncodeDateTime(2026, 7, 15, 12, 0, 0, 0);
    // The tolerance of 1e-9 day is under a tenth of a millisecond. Warsaw is one hour ahead of UTC
    // in winter and two in summer.
    EXPECT_NEAR(LocalToUTC(winter), EncodeDateTime(2026, 1, 15, 11, 0, 0, 0), 1e-9);
    EXPECT_NEAR(LocalToUTC(summer), EncodeDateTime(2026, 7, 15, 10, 0, 0, 0), 1e-9);
    EXPECT_NEAR(UTCToLocal(EncodeDateTime(2026, 7, 15, 10, 0, 0, 0)), summer, 1e-9);
}

TEST(DateTimeClock, NowFollowsTheInstalledClock)
{
    qv::FakeClock clock(QDateTime(QDate(2026, 7, 1), QTime(8, 30), Qt::UTC));
    qv::ScopedClock use(clock);
    EXPECT_NEAR(NowUTC(), EncodeDateTime(2026, 7, 1, 8, 30, 0, 0), 1e-9);
    EXPECT_NEAR(Now(), EncodeDateTime(2026, 7, 1, 10, 30, 0, 0), 1e-9);
    const uint64_t t0 = qv::Clock().TickMs();
    // 600000 ms are ten minutes: the tick count and the local time both move on by that much, from
    // 10:30 to 10:40.
    qv::Clock().Sleep(600000);
    EXPECT_EQ(qv::Clock().TickMs() - t0, 600000u);
    EXPECT_NEAR(Now(), EncodeDateTime(2026, 7, 1, 10, 40, 0, 0), 1e-9);
    // The chosen number is brought below the limit asked for: 99 fits under 100, and under 10 it
    // comes back as 9.
    clock.SetRandom(99);
    EXPECT_EQ(qv::Clock().Random(100), 99u);
    EXPECT_EQ(qv::Clock().Random(10), 9u);
}

}  // namespace
