/*
 * Checks the scalar helpers: rounding, angles, smoothing, interpolation, powers of two, gamma and
 * noise. Most tests run a table of inputs and results, while the smoothing tests step a simulation
 * frame by frame and pass the velocity back in each time. The edge cases matter as much as the
 * plain ones: ties, wraps at 360 degrees, zero time steps, NaN, and values beyond the integer
 * range each have a fixed result.
 */
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/platform/Log.h"

namespace engine {
namespace {

TEST(MathfTest, SignOfZeroIsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(2.5f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(MathfTest, RoundsHalfToEven) {
    struct Case { float in; float out; };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The two large inputs are
    // exactly representable as floats, which makes them real ties too. For -0.5 the sign of the
    // zero isn't checked, because -0 compares equal to 0.
    const Case cases[] = {{0.5f, 0.0f},  {1.5f, 2.0f},   {2.5f, 2.0f},     {3.5f, 4.0f},   {-0.5f, 0.0f},
                          {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999f, 2.0f}, {2.5001f, 3.0f}, {-2.5001f, -3.0f},
                          {7.0f, 7.0f},  {1048576.5f, 1048576.0f}, {1048577.5f, 1048578.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int32_t>(c.out)) << c.in;
    }
}

TEST(MathfTest, FloatToIntConversionsFloorCeilAndSaturate) {
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(1.999f), 1);
    EXPECT_EQ(Mathf::CeilToInt(1.001f), 2);
    // Out-of-range and NaN inputs must not be undefined behaviour.
    EXPECT_EQ(Mathf::RoundToInt(1e20f), std::numeric_limits<int32_t>::max());
    // Converting a float that doesn't fit to an integer is undefined in C++, so large values stop
    // at the integer limits and NaN becomes 0.
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Mathf::CeilToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MathfTest, DeltaAngleWrapsToShortestSignedDifference) {
    struct Case { float from, to, delta; };
    // Results lie above -180 and up to 180, so a half turn is positive either way round: 0 to -180
    // gives 180. 720 to 30 is -690, and two full turns added to it leave 30.
    const Case cases[] = {{0, 90, 90},   {0, 270, -90}, {350, 10, 20},  {10, 350, -20},  {0, 180, 180},
                          {0, -180, 180}, {720, 30, 30}, {0, 540, 180}, {-45, 45, 90}, {180, -179, 1}};
    for (const Case& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.delta, 1e-4f) << c.from << " -> " << c.to;
}

TEST(MathfTest, LerpAngleGoesTheShortWayRound) {
    struct Case { float a, b, t, out; };
    // From 350 to 10 the short way is +20, so halfway is 360, and the result isn't wrapped back to
    // 0. The factor is clamped to between 0 and 1, and a target two full turns away counts as no
    // difference.
    const Case cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 270, 0.5f, -45},
                          {0, 90, 2.0f, 90},    {0, 90, -1.0f, 0},  {90, 90 + 720, 0.5f, 90}};
    for (const Case& c : cases) EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.out, 1e-4f) << c.a << " " << c.b << " " << c.t;
}

TEST(MathfTest, MoveTowardsStopsAtTargetInsteadOfOvershooting) {
    struct Case { float current, target, maxDelta, out; };
    // A negative step moves away from the target, so 0 with a step of -1 gives -1.
    const Case cases[] = {{0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 3, 7}, {10, 0, 30, 0}, {0, 10, -1, -1}, {5, 5, 1, 5}};
    for (const Case& c : cases) EXPECT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.out);
}

TEST(MathfTest, MoveTowardsAngleWrapsAndLandsOnTheGivenTarget) {
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
    // The gap of 20 is smaller than the step of 30, so the result is the target as given, 10 and
    // not 370.
    EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(10, 350, 5), 5, 1e-4f);
}

// Runs rising and falling moves over short and long smoothing times, checking each frame and not
// just the end value.
TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    struct Case { float from, to, smoothTime; };
    const Case cases[] = {{0, 10, 0.3f}, {10, -5, 0.1f}, {0, 1, 2.0f}, {3, 3.5f, 0.02f}};
    for (const Case& c : cases) {
        float value = c.from;
        float velocity = 0.0f;
        // Multiplying by the direction lets the same two checks serve for rising and falling
        // moves.
        const float dir = Mathf::Sign(c.to - c.from);
        for (int frame = 0; frame < 2000; ++frame) {
            // The velocity is passed by reference and carries over to the next frame, so each case
            // needs its own, starting at 0. 2000 frames at 1/60 second is about 33 seconds, many
            // times the longest smoothing time of 2.
            const float next = Mathf::SmoothDamp(value, c.to, velocity, c.smoothTime, Mathf::Infinity, 1.0f / 60.0f);
            ASSERT_GE((next - value) * dir, 0.0f) << "moved backwards at frame " << frame;
            ASSERT_LE((next - c.to) * dir, 0.0f) << "overshot at frame " << frame;
            value = next;
        }
        EXPECT_NEAR(value, c.to, 1e-3f);
    }
}

TEST(MathfTest, SmoothDampRespectsMaxSpeedAndIgnoresZeroDeltaTime) {
    float value = 0.0f;
    float velocity = 0.0f;
    // 60 frames make one second, so a limit of 2 units per second allows about 2 units of travel.
    for (int frame = 0; frame < 60; ++frame) value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.5f, 2.0f, 1.0f / 60.0f);
    EXPECT_GT(value, 1.0f);
    EXPECT_LT(value, 2.05f);  // one second at 2 units per second

    float v2 = 1.5f;
    // With no time passed, neither the value nor the velocity may change.
    EXPECT_EQ(Mathf::SmoothDamp(4.0f, 8.0f, v2, 0.3f, Mathf::Infinity, 0.0f), 4.0f);
    EXPECT_EQ(v2, 1.5f);
}

TEST(MathfTest, SmoothDampAngleApproachesAcrossTheWrap) {
    float angle = 350.0f;
    float velocity = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        const float next = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
        // The angle isn't wrapped on the way, so it ends near 370. That is why the final check
        // compares with DeltaAngle and not with 10 directly.
        ASSERT_GE(next, angle);  // rises through 360 rather than falling back through 180
        angle = next;
    }
    EXPECT_NEAR(Mathf::DeltaAngle(angle, 10.0f), 0.0f, 1e-3f);
}

TEST(MathfTest, RepeatPingPongAndInterpolation) {
    // Negative input wraps upwards, so -1 in a range of 3 gives 2 and not -1.
    EXPECT_NEAR(Mathf::Repeat(-1.0f, 3.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(Mathf::Repeat(7.0f, 3.0f), 1.0f, 1e-6f);
    // Goes up to 3 and then comes back by the remaining 1, giving 2.
    EXPECT_NEAR(Mathf::PingPong(4.0f, 3.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(Mathf::PingPong(1.5f, 3.0f), 1.5f, 1e-6f);
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // An empty range has no position to compute, so the result is 0 instead of a division by zero.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 9.0f), 0.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
    // A straight line would give exactly 1 here.
    EXPECT_LT(Mathf::SmoothStep(0.0f, 10.0f, 0.1f), 1.0f);  // eases in
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-2.0f), 0.0f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3.0f, -1.0f, 2.0f}), 3.0f);
}

TEST(MathfTest, ApproximatelyUsesRelativeTolerance) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // The tolerance grows with the size of the inputs: 0.5 is tiny next to a million, though 0.001
    // is too much next to 1.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-3f));
}

TEST(MathfTest, Constants) {
    // This is the smallest positive denormal float, not the gap between 1 and the next float.
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_NEAR(Mathf::Deg2Rad * 180.0f, 3.14159265f, 1e-6f);
    EXPECT_NEAR(Mathf::Deg2Rad * Mathf::Rad2Deg, 1.0f, 1e-6f);
    EXPECT_TRUE(std::isinf(Mathf::Infinity));
}

TEST(MathfTest, PowersOfTwo) {
    struct Case { int32_t in, next, closest; bool isPow; };
    // 700 is 188 away from 512 and 324 from 1024, so the closest is 512. 6 lies midway between 4
    // and 8 and goes up. Zero and negative inputs give 0 and don't count as powers of two.
    const Case cases[] = {{0, 0, 0, false},     {1, 1, 1, true},       {2, 2, 2, true},       {3, 4, 4, false},
                          {5, 8, 4, false},     {6, 8, 8, false},      {7, 8, 8, false},      {64, 64, 64, true},
                          {700, 1024, 512, false}, {1000, 1024, 1024, false}, {-8, 0, 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest) << c.in;
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPow) << c.in;
    }
    LogCapture log;
    // The next power would be 2^31, which doesn't fit in 32 signed bits. The largest one that does
    // is returned, with a warning.
    EXPECT_EQ(Mathf::NextPowerOfTwo(std::numeric_limits<int32_t>::max()), 1 << 30);
    EXPECT_EQ(log.Count(LogType::Warning, "NextPowerOfTwo"), 1);
}

TEST(MathfTest, GammaConversionsRoundTrip) {
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
    EXPECT_NEAR(Mathf::LinearToGammaSpace(0.214041f), 0.5f, 1e-5f);
    // Adding 0.05 repeatedly gathers rounding error and may not land exactly on 1, so the end
    // point has its own check below.
    for (float v = 0.0f; v <= 1.0f; v += 0.05f) EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f);
    EXPECT_EQ(Mathf::GammaToLinearSpace(1.0f), 1.0f);
}

TEST(MathfTest, PerlinNoiseIsDeterministicSmoothAndInRange) {
    // Lattice points are exactly the midpoint.
    for (int i = -3; i <= 3; ++i) EXPECT_EQ(Mathf::PerlinNoise(static_cast<float>(i), static_cast<float>(2 * i)), 0.5f);

    // Each starts at the opposite end of the range, so the first sample replaces both unless it
    // lies at an end.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            // The uneven steps take samples at many different places between lattice points, on
            // both sides of zero.
            const float x = -20.0f + i * 0.173f;
            const float y = -13.0f + j * 0.219f;
            const float n = Mathf::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            ASSERT_EQ(n, Mathf::PerlinNoise(x, y));
            // A step of 0.001 may change the noise by less than 0.01, which would catch a jump at
            // a cell border.
            ASSERT_LT(std::fabs(Mathf::PerlinNoise(x + 0.001f, y) - n), 0.01f) << x << "," << y;
            lo = Mathf::Min(lo, n);
            hi = Mathf::Max(hi, n);
        }
    EXPECT_LT(lo, 0.25f);  // actually varies, not a flat field
    EXPECT_GT(hi, 0.75f);

    // Generated content depends on these exact values.
    EXPECT_NEAR(Mathf::PerlinNoise(0.3f, 0.7f), 0.34468096f, 1e-6f);
    // The pattern repeats every 256 units along x.
    EXPECT_NEAR(Mathf::PerlinNoise(12.25f, -3.5f), Mathf::PerlinNoise(12.25f + 256.0f, -3.5f), 1e-4f);
    // NaN falls in no lattice cell, so it gives the midpoint.
    EXPECT_EQ(Mathf::PerlinNoise(std::numeric_limits<float>::quiet_NaN(), 1.0f), 0.5f);
}

}  // namespace
}  // namespace engine
