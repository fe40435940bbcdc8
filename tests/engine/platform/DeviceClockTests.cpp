/*
 * Pins time to a known Unix second and zone offset, then compares the readings with hand-written
 * dates. DeviceClock holds the injected time in static state, so the tests that use it share a
 * fixture that puts the system clock back afterwards. The later tests leave the clock alone and
 * build DateTime values from Unix seconds to check formatting, day arithmetic, the conversion
 * between dates and day numbers, and non-finite input.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/platform/DateTime.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/Log.h"

using engine::DateTime;
using engine::DeviceClock;
using engine::LogCapture;
using engine::LogType;

namespace {

class DeviceClockTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so an injected time cannot leak into the next test.
    void TearDown() override { DeviceClock::ResetToSystem(); }
};

// The last three arguments are the weekday counted from Sunday as 0, the day of the year counted
// from 1, and the offset in seconds east of UTC.
DateTime Make(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s, int32_t ms, int32_t dow,
              int32_t doy, int32_t offset) {
    return DateTime{y, mo, d, h, mi, s, ms, dow, doy, offset};
}

TEST_F(DeviceClockTest, InjectedClockGivesConsistentLocalAndUtc) {
    struct Case {
        const char* what;
        double utc;
        int32_t offset;
        DateTime expectUtc;
        DateTime expectLocal;
    };
    // 1,704,079,800 is 03:30 on 1 January 2024; taking off 8 hours gives 19:30 the day before, so
    // year, weekday and day of the year all change. The last row needs rounding towards minus
    // infinity: second -1 is second 86,399 of day -1, while truncation would leave a negative time
    // on day 0.
    const std::vector<Case> cases = {
        {"epoch", 0.0, 0, Make(1970, 1, 1, 0, 0, 0, 0, 4, 1, 0), Make(1970, 1, 1, 0, 0, 0, 0, 4, 1, 0)},
        {"east of UTC, local is already tomorrow", 1'700'000'000.0, 3 * 3600,
         Make(2023, 11, 14, 22, 13, 20, 0, 2, 318, 0), Make(2023, 11, 15, 1, 13, 20, 0, 3, 319, 10800)},
        {"west of UTC, local is still last year", 1'704'079'800.0, -8 * 3600,
         Make(2024, 1, 1, 3, 30, 0, 0, 1, 1, 0), Make(2023, 12, 31, 19, 30, 0, 0, 0, 365, -28800)},
        {"leap day, half-hour zone", 1'709'208'000.25, 5 * 3600 + 1800,
         Make(2024, 2, 29, 12, 0, 0, 250, 4, 60, 0), Make(2024, 2, 29, 17, 30, 0, 250, 4, 60, 19800)},
        {"before 1970", -1.0, 0, Make(1969, 12, 31, 23, 59, 59, 0, 3, 365, 0),
         Make(1969, 12, 31, 23, 59, 59, 0, 3, 365, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceClock::SetForTest(c.utc, c.offset);
        EXPECT_TRUE(DeviceClock::IsInjected());
        EXPECT_DOUBLE_EQ(DeviceClock::UtcNowSeconds(), c.utc);
        EXPECT_EQ(DeviceClock::TimeZoneOffsetSeconds(), c.offset);
        EXPECT_EQ(DeviceClock::UtcNow(), c.expectUtc);
        EXPECT_EQ(DeviceClock::LocalNow(), c.expectLocal);
        // Both readings name the same instant.
        EXPECT_DOUBLE_EQ(DeviceClock::LocalNow().ToUnixSeconds(), c.utc);
        EXPECT_DOUBLE_EQ(DeviceClock::UtcNow().ToUnixSeconds(), c.utc);
    }
}

TEST_F(DeviceClockTest, FileTimeTicksOfKnownDates) {
    struct Case {
        double utc;
        int64_t ticks;
    };
    // Ticks are 100 ns steps from 1601, so the expected value is (utc + 11,644,473,600) *
    // 10,000,000. For the last row that is 13,344,473,600.5 seconds, and the half second adds
    // 5,000,000 ticks.
    const std::vector<Case> cases = {
        {0.0, 116'444'736'000'000'000},             // 1970-01-01
        {946'684'800.0, 125'911'584'000'000'000},   // 2000-01-01
        {-11'644'473'600.0, 0},                     // 1601-01-01
        {1'700'000'000.5, 133'444'736'005'000'000},  // sub-second part kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utc);
        DeviceClock::SetForTest(c.utc, 7200);  // the zone never moves file time
        EXPECT_EQ(DeviceClock::FileTimeUtcTicks(), c.ticks);
    }
    EXPECT_EQ(DateTime::FromUnixSeconds(-11'644'473'600.0), Make(1601, 1, 1, 0, 0, 0, 0, 1, 1, 0));
}

TEST_F(DeviceClockTest, AdvanceMovesEveryReadingTogether) {
    DeviceClock::SetForTest(1'704'067'200.0 - 90.0, 3600);  // 2023-12-31 23:58:30 UTC
    EXPECT_EQ(DeviceClock::LocalNow().Format("yyyy-MM-dd HH:mm:ss"), "2024-01-01 00:58:30");
    const int64_t ticks = DeviceClock::FileTimeUtcTicks();
    DeviceClock::AdvanceForTest(90.5);
    EXPECT_EQ(DeviceClock::UtcNow().Format("yyyy-MM-dd HH:mm:ss.fff"), "2024-01-01 00:00:00.500");
    EXPECT_EQ(DeviceClock::LocalNow().Format("yyyy-MM-dd HH:mm:ss.fff"), "2024-01-01 01:00:00.500");
    // 90.5 s at 10,000,000 ticks per second is 905,000,000.
    EXPECT_EQ(DeviceClock::FileTimeUtcTicks() - ticks, 905'000'000);

    DeviceClock::ResetToSystem();
    EXPECT_FALSE(DeviceClock::IsInjected());
    LogCapture log;
    // With no injected time to move, the call must warn and leave the system clock in use, not
    // start an injected one.
    DeviceClock::AdvanceForTest(1.0);
    EXPECT_EQ(log.Count(LogType::Warning, "AdvanceForTest without SetForTest"), 1);
    EXPECT_FALSE(DeviceClock::IsInjected());
}

TEST_F(DeviceClockTest, BadInjectionIsRefused) {
    DeviceClock::SetForTest(100.0, 0);
    LogCapture log;
    DeviceClock::SetForTest(std::numeric_limits<double>::infinity(), 0);
    // The time is valid here and the offset is not. Reading 200 below would mean that the time was
    // stored before the offset was checked; a refused call must change neither.
    DeviceClock::SetForTest(200.0, 25 * 3600);
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_DOUBLE_EQ(DeviceClock::UtcNowSeconds(), 100.0);
    EXPECT_EQ(DeviceClock::TimeZoneOffsetSeconds(), 0);
}

TEST(DateTimeTest, Formats) {
    const DateTime morning = DateTime::FromUnixSeconds(1'709'618'889.045, 3600);  // 2024-03-05 07:08:09.045 +01:00
    const DateTime evening = DateTime::FromUnixSeconds(1'709'665'200.0, 0);       // 2024-03-05 19:00:00
    const DateTime midnight = DateTime::FromUnixSeconds(1'709'596'800.0, 0);      // 2024-03-05 00:00:00
    struct Case {
        const DateTime* time;
        const char* pattern;
        const char* expected;
    };
    // The length of a run picks the form: d is 5, dd is 05, ddd is Tue, dddd is Tuesday. Fractions
    // are cut, not rounded, so 45 ms gives 04 for ff and 0 for f. Quoted text and a character
    // after a backslash are copied literally. On the 12-hour clock 19 becomes 07 and 0 becomes 12.
    const std::vector<Case> cases = {
        {&morning, "yyyy-MM-dd HH:mm:ss", "2024-03-05 07:08:09"},
        {&morning, "HH:mm:ss", "07:08:09"},
        {&morning, "dd.MM.yyyy", "05.03.2024"},
        {&morning, "mm:ss", "08:09"},
        {&morning, "d/M/yy H:m:s", "5/3/24 7:8:9"},
        {&morning, "HH:mm:ss.fff", "07:08:09.045"},
        {&morning, "ss.ff f", "09.04 0"},
        {&morning, "ddd, dd MMM yyyy", "Tue, 05 Mar 2024"},
        {&morning, "dddd d MMMM", "Tuesday 5 March"},
        {&morning, "yyyy-MM-ddTHH:mm:sszzz", "2024-03-05T07:08:09+01:00"},
        {&morning, "'Day' d \\d", "Day 5 d"},
        {&evening, "hh:mm tt", "07:00 PM"},
        {&evening, "h t", "7 P"},
        {&midnight, "hh:mm tt", "12:00 AM"},
        {&midnight, "zz z", "+00 +0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(c.time->Format(c.pattern), c.expected);
    }
    // The sign is written once, and the minutes come from the size of the offset: 34,200 s is 9 h
    // 30 min.
    EXPECT_EQ(DateTime::FromUnixSeconds(0, -(9 * 3600 + 1800)).Format("zzz"), "-09:30");
    // Hand-edited fields out of range print no name instead of reading past the tables.
    DateTime odd = morning;
    odd.month = 13;
    odd.dayOfWeek = -1;
    EXPECT_EQ(odd.Format("MMM ddd|MM"), " |13");
}

TEST(DateTimeTest, ArithmeticAcrossMonthsYearsAndLeapDays) {
    struct Case {
        const char* start;  // formatted "yyyy-MM-dd HH:mm:ss"
        DateTime from;
        double days;
        const char* expected;
    };
    auto at = [](int32_t y, int32_t mo, int32_t d, int32_t h) {
        DateTime t{y, mo, d, h, 0, 0, 0, 0, 0, 0};
        // Going to Unix seconds and back replaces the zero weekday and day of the year with ones
        // that match the date.
        return DateTime::FromUnixSeconds(t.ToUnixSeconds(), 0);
    };
    // Day 060 shows the length of February: it is 29 February in 2000 but 1 March in 2023 and
    // 2100, as a century year is leap only when 400 divides it.
    const std::vector<Case> cases = {
        {"leap year", at(2024, 2, 28, 12), 1, "2024-02-29 12:00:00 Thu 060"},
        {"past leap day", at(2024, 2, 28, 12), 2, "2024-03-01 12:00:00 Fri 061"},
        {"common year", at(2023, 2, 28, 12), 1, "2023-03-01 12:00:00 Wed 060"},
        {"century, not leap", at(2100, 2, 28, 0), 1, "2100-03-01 00:00:00 Mon 060"},
        {"400-year leap", at(2000, 2, 28, 0), 1, "2000-02-29 00:00:00 Tue 060"},
        {"year end", at(2024, 12, 31, 23), 0.5, "2025-01-01 11:00:00 Wed 001"},
        {"backwards", at(2024, 1, 1, 6), -0.5, "2023-12-31 18:00:00 Sun 365"},
        {"leap year's last day", at(2024, 12, 30, 0), 1, "2024-12-31 00:00:00 Tue 366"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const DateTime t = c.from.AddDays(c.days);
        EXPECT_EQ(t.Format("yyyy-MM-dd HH:mm:ss ddd ") + fmt::format("{:03}", t.dayOfYear), c.expected);
    }
    const DateTime local = DateTime::FromUnixSeconds(1'000'000'000.0, -4 * 3600);
    EXPECT_EQ(local.AddSeconds(-3600.0).Format("yyyy-MM-dd HH:mm:ss"), "2001-09-08 20:46:40");
    EXPECT_EQ(local.AddSeconds(-3600.0).offsetSeconds, -4 * 3600);
    EXPECT_DOUBLE_EQ(local.AddSeconds(0.125).ToUnixSeconds(), 1'000'000'000.125);
}

TEST(DateTimeTest, CivilDaysRoundTripOverCenturies) {
    int32_t py = 0, pm = 0, pd = 0;
    engine::CivilFromDays(-800'001, py, pm, pd);
    // Covers about 2,190 years on both sides of 1970. The range crosses year 0, and nextYear wants
    // a rise of exactly 1, so the years must run -1, 0, 1 without a gap.
    for (int64_t days = -800'000; days <= 800'000; ++days) {
        int32_t y = 0, m = 0, d = 0;
        engine::CivilFromDays(days, y, m, d);
        ASSERT_EQ(engine::DaysFromCivil(y, m, d), days) << y << "-" << m << "-" << d;
        // Each day follows the previous one on the calendar.
        const bool nextDay = y == py && m == pm && d == pd + 1;
        const bool nextMonth = y == py && m == pm + 1 && d == 1;
        const bool nextYear = y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31;
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << y << "-" << m << "-" << d;
        py = y;
        pm = m;
        pd = d;
    }
}

TEST(DateTimeTest, NonFiniteInputFallsBackToTheEpoch) {
    LogCapture log;
    const DateTime t = DateTime::FromUnixSeconds(std::numeric_limits<double>::quiet_NaN(), 0);
    EXPECT_EQ(t.Format("yyyy-MM-dd HH:mm:ss"), "1970-01-01 00:00:00");
    // An infinite step must not produce a broken date: the result equals t, and the call logs the
    // second of the two errors.
    EXPECT_EQ(t.AddSeconds(std::numeric_limits<double>::infinity()), t);
    EXPECT_EQ(log.Count(LogType::Error), 2);
}

}  // namespace
