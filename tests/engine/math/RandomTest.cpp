/*
 * Verifies that the random streams are repeatable, keep to their ranges and show no gross bias.
 * Draw runs a stream through a mix of calls, and the resulting sequences are compared exactly,
 * since equal seeds or restored states must give identical floats. To reach the ends of a range
 * without waiting for luck, StateProducing works the output function backwards to a state whose
 * next raw value is known. The global Random facade is checked against a separately owned stream.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// A mixed sequence that touches every kind of draw.
std::vector<float> Draw(RandomStream& r, int count) {
    // Each round adds five values, so a count of 300 compares 1500. The stream is taken by
    // reference and stays advanced after the call.
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(r.Value());
        out.push_back(static_cast<float>(r.Range(-100, 100)));
        out.push_back(r.Range(-5.0f, 5.0f));
        out.push_back(r.OnUnitSphere().x);
        out.push_back(r.Rotation().w);
    }
    return out;
}

// The argument must be odd, as even numbers have no inverse modulo 2^32. For odd a, a * a is 1
// modulo 8, so the starting guess has 3 correct bits. Each round doubles them to 6, 12, 24 and 48,
// which covers all 32 with a round to spare.
uint32_t InverseOdd(uint32_t a) {
    uint32_t x = a;  // Newton's iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i) x *= 2u - a * x;
    return x;
}

// A state whose next raw output is exactly `output` (the generator's output depends only on s1).
RandomState StateProducing(uint32_t output) {
    // The output is s1 * 5, rotated left by 7, times 9. These lines undo that in reverse order:
    // divide by 9, rotate right by 7, divide by 5.
    const uint32_t rotated = output * InverseOdd(9u);
    const uint32_t times5 = (rotated >> 7) | (rotated << 25);
    // The other words are nonzero, so even an output of 0, which needs s1 = 0, avoids the all-zero
    // state that SetState refuses.
    return RandomState{0x12345678u, times5 * InverseOdd(5u), 0x9abcdef0u, 0x0badf00du};
}

TEST(RandomTest, SameSeedRepeatsTheSequence) {
    RandomStream a(1234);
    RandomStream b(1234);
    EXPECT_EQ(Draw(a, 300), Draw(b, 300));
    RandomStream c(1235);
    RandomStream d(1234);
    EXPECT_NE(Draw(c, 20), Draw(d, 20));
    // Stream a has already advanced far; reseeding must put it level with a fresh stream.
    a.InitState(1234);
    RandomStream e(1234);
    EXPECT_EQ(Draw(a, 50), Draw(e, 50));
}

TEST(RandomTest, SequenceIsPinnedAcrossPlatformsAndBuilds) {
    // Saved worlds and replays depend on these exact numbers.
    RandomStream r(1);
    std::array<uint32_t, 4> raw{};
    for (uint32_t& v : raw) v = r.NextUInt();
    RandomStream again(1);
    for (uint32_t v : raw) EXPECT_EQ(again.NextUInt(), v);
    RandomStream pinned(1);
    // Comparing two streams cannot notice a changed algorithm, but these literals can. The Range
    // call is the second draw, so it also pins how raw output maps to an integer.
    EXPECT_EQ(pinned.NextUInt(), 2442144158u);
    EXPECT_EQ(pinned.Range(0, 1000), 753);
}

TEST(RandomTest, GlobalStreamReseedsAndIsSeparateFromOwnStreams) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0.0f, 10.0f));
    Random::InitState(42);
    RandomStream own(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(Random::Range(0.0f, 10.0f), first[static_cast<size_t>(i)]);
        ASSERT_EQ(own.Range(0.0f, 10.0f), first[static_cast<size_t>(i)]);  // same generator behind the facade
    }
    // Drawing from an own stream leaves the global one where it was.
    const RandomState before = Random::State();
    RandomStream content(7);
    Draw(content, 100);
    EXPECT_EQ(Random::State(), before);
}

TEST(RandomTest, StateSaveAndRestoreReplays) {
    RandomStream r(99);
    Draw(r, 10);
    // Saved after ten rounds, so the replay starts mid-sequence and not at the seed.
    const RandomState saved = r.State();
    const std::vector<float> next = Draw(r, 50);
    r.SetState(saved);
    EXPECT_EQ(Draw(r, 50), next);

    Random::InitState(5);
    const RandomState g = Random::State();
    const int32_t v = Random::Range(0, 1000000);
    Random::SetState(g);
    EXPECT_EQ(Random::Range(0, 1000000), v);

    LogCapture log;
    // An all-zero state is refused with one error, and the stream takes the state seed 0 would
    // give.
    r.SetState(RandomState{});
    EXPECT_EQ(log.Count(LogType::Error, "all-zero"), 1);
    EXPECT_EQ(r.State(), RandomStream(0).State());
}

TEST(RandomTest, IntegerRangeExcludesTheMaximum) {
    RandomStream r(3);
    std::array<int, 3> counts{};
    for (int i = 0; i < 3000; ++i) {
        const int32_t v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++counts[static_cast<size_t>(v)];
    }
    // Each bucket expects about 1000 of the 3000 draws. The seed is fixed, so the outcome does not
    // vary between runs.
    for (int c : counts) EXPECT_GT(c, 850);
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = r.Range(-2, 2);
        ASSERT_TRUE(v >= -2 && v <= 1) << v;
    }
    // An empty or reversed range returns the minimum.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    // The width of this range, 2^32 - 1, does not fit in a signed 32-bit integer.
    const int32_t wide = r.Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    EXPECT_LT(wide, std::numeric_limits<int32_t>::max());

    // The largest raw output maps to max - 1, never max.
    r.SetState(StateProducing(0xFFFFFFFFu));
    EXPECT_EQ(r.Range(2, 5), 4);
    r.SetState(StateProducing(16));  // small outputs map to min (0 itself is in the rejected tail)
    EXPECT_EQ(r.Range(2, 5), 2);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    RandomStream r(11);
    r.SetState(StateProducing(0xFFFFFFFFu));
    EXPECT_EQ(r.Value(), 1.0f);
    // Each draw advances the stream, so the state is set again before the next check.
    r.SetState(StateProducing(0xFFFFFFFFu));
    EXPECT_EQ(r.Range(2.0f, 5.0f), 5.0f);
    r.SetState(StateProducing(0));
    EXPECT_EQ(r.Value(), 0.0f);
    r.SetState(StateProducing(0));
    EXPECT_EQ(r.Range(2.0f, 5.0f), 2.0f);

    r.InitState(11);
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const float v = r.Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        // The sum takes Value draws alone; the Range draws between them do not enter the mean of
        // 0.5.
        sum += r.Value();
    }
    EXPECT_NEAR(sum / 10000.0, 0.5, 0.02);
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, GeometricDrawsStayInTheirShapes) {
    RandomStream r(17);
    Vector3 meanDir;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_LE(r.InsideUnitSphere().SqrMagnitude(), 1.0f);
        ASSERT_LE(r.InsideUnitCircle().SqrMagnitude(), 1.0f);
        const Vector3 d = r.OnUnitSphere();
        ASSERT_NEAR(d.Magnitude(), 1.0f, 1e-5f);
        meanDir += d;
        const Quaternion q = r.Rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // Independent unit vectors largely cancel: the mean of 2000 has a typical length near 0.02.
    EXPECT_LT((meanDir / 2000.0f).Magnitude(), 0.1f);  // no favoured direction

    // Hue is free, but saturation and value are fixed at 1, so the largest channel must be 1
    // whatever the hue.
    const Color c = r.ColorHSV(0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(c.MaxColorComponent(), 1.0f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

}  // namespace
}  // namespace engine
