/*
 * Drives one Stopwatch through start, stop, restart and reset on a hand-advanced nanosecond clock,
 * so readings are exact and no real time passes.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/platform/Stopwatch.h"

using engine::Stopwatch;

namespace {

TEST(StopwatchTest, AccumulatesRunningIntervalsOnly) {
    int64_t now = 1'000;  // ns
    Stopwatch w([&now] { return now; });
    EXPECT_FALSE(w.IsRunning());
    EXPECT_EQ(w.ElapsedTicks(), 0);

    w.Start();
    now += 1'500'000'000;
    EXPECT_TRUE(w.IsRunning());
    EXPECT_DOUBLE_EQ(w.ElapsedSeconds(), 1.5);
    EXPECT_EQ(w.ElapsedMilliseconds(), 1500);
    // A tick is 100 ns: 1'500'000'000 / 100 = 15'000'000.
    EXPECT_EQ(w.ElapsedTicks(), 15'000'000);

    w.Start();  // already running: keeps its start
    w.Stop();
    now += 10'000'000'000;  // stopped time does not count
    EXPECT_EQ(w.ElapsedMilliseconds(), 1500);

    w.Start();
    now += 250'000'100;
    w.Stop();
    EXPECT_EQ(w.ElapsedMilliseconds(), 1750);
    // In total 1'750'000'100 ns have run, which gives 17'500'001 ticks; the millisecond reading
    // above drops the last 100 ns.
    EXPECT_EQ(w.ElapsedTicks(), 17'500'001);

    w.Restart();
    EXPECT_TRUE(w.IsRunning());
    EXPECT_EQ(w.ElapsedTicks(), 0);
    now += 300;
    EXPECT_EQ(w.ElapsedTicks(), 3);

    w.Reset();
    EXPECT_FALSE(w.IsRunning());
    now += 1'000'000;
    EXPECT_EQ(w.ElapsedTicks(), 0);
}

}  // namespace
