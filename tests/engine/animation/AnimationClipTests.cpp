/*
 * Checks how an animation clip answers questions about time, using small clips built from keys in
 * memory. Root motion and events are asked for over a range of times that may pass the clip's end,
 * span several loops or run backwards; bone tracks are sampled at a single time. Each test builds
 * its own clip, so the tests share no state and can run in any order.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"

using namespace engine;

namespace {

// Root walks 2 units per 1 s pass while turning 90 degrees.
AnimationClip TurningStride() {
    AnimationClip c("TurningStride");
    // Nine keys, an eighth of a second apart, each add 0.25 units along z and 11.25 degrees of
    // yaw. The key positions stay on a straight line although the heading turns.
    for (int i = 0; i <= 8; ++i) {
        const float t = float(i) / 8.f;
        c.AddRootMotionKey(t, {0, 0, 2 * t}, Quaternion::Euler(0, 90 * t, 0));
    }
    c.SetWrapMode(WrapMode::Loop);
    return c;
}

TEST(AnimationClipRootMotion, DeltasComposeAcrossLoopsAndInvertWhenPlayedBackwards) {
    const AnimationClip c = TurningStride();
    // Two whole passes: forward 2, turn 90, then forward 2 along the new heading.
    const RootMotionDelta two = c.RootDelta(0, 2);
    // The first pass ends at (0, 0, 2) facing +x, so the second adds (2, 0, 0). Summing the passes
    // without turning the second would give (0, 0, 4).
    EXPECT_NEAR(two.position.x, 2.f, 1e-4f);
    EXPECT_NEAR(two.position.z, 2.f, 1e-4f);
    EXPECT_TRUE(two.rotation == Quaternion::Euler(0, 180, 0));
    // Split anywhere, the pieces chain to the whole.
    for (float split : {0.3f, 1.f, 1.75f}) {
        // The splits fall inside the first pass, on the loop seam and inside the second pass.
        // Then() has to turn the second piece by the first one's rotation for the positions to
        // agree.
        const RootMotionDelta chained = c.RootDelta(0, split).Then(c.RootDelta(split, 2));
        EXPECT_LT(Vector3::Distance(chained.position, two.position), 1e-4f) << split;
        EXPECT_TRUE(chained.rotation == two.rotation) << split;
    }
    const RootMotionDelta back = c.RootDelta(1.5f, 0.5f);
    const RootMotionDelta fwd = c.RootDelta(0.5f, 1.5f);
    const RootMotionDelta none = fwd.Then(back);
    EXPECT_LT(none.position.Magnitude(), 1e-4f);
    EXPECT_TRUE(none.rotation == Quaternion::Identity());
    // Without looping the root stops at the ends.
    EXPECT_NEAR(c.RootDelta(0.5f, 3.f, false).position.Magnitude(), c.RootDelta(0.5f, 1.f, false).position.Magnitude(), 1e-5f);
    EXPECT_GT(c.AverageVelocity().Magnitude(), 1.f);
}

TEST(AnimationClipEvents, TheCrossedKeysFireOnceEachInEitherDirection) {
    AnimationClip c("Events");
    // These two keys give the clip its length of 1 s, on which looping and stopping at the end
    // depend.
    c.AddRotationKey("Bone", 0, Quaternion::Identity());
    c.AddRotationKey("Bone", 1, Quaternion::Identity());
    for (float t : {0.f, 0.5f, 1.f}) c.AddEvent({t, fmt::format("{}", t), {}});
    // Forward ranges include from and leave out to: 0 to 0.5 fires only "0". At a loop seam the
    // keys at 1 and 0 both fire, in playing order, so going backwards from 0.2 to -0.6 gives "0",
    // "1", "0.5".
    struct Case {
        float from, to;
        bool loop;
        std::vector<std::string> fired;
    } cases[] = {
        {0, 0.5f, false, {"0"}},
        {0.5f, 1.2f, false, {"0.5", "1"}},  // the last key also when the end is passed
        {1.2f, 2.f, false, {}},
        {0.9f, 2.6f, true, {"1", "0", "0.5", "1", "0", "0.5"}},
        {0.6f, 0.1f, true, {"0.5"}},         // backward: (to, from]
        {0.2f, -0.6f, true, {"0", "1", "0.5"}},
        {0.3f, 0.3f, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(fmt::format("{} -> {} loop {}", k.from, k.to, k.loop));
        std::vector<std::string> fired;
        c.ForEachEventCrossed(k.from, k.to, k.loop, [&](const AnimationEvent& e) { fired.push_back(e.functionName); });
        EXPECT_EQ(fired, k.fired);
    }
}

TEST(AnimationClipSampling, KeysInterpolateAndClampOrWrap) {
    AnimationClip c("Samples");
    c.AddPositionKey("B", 1, {0, 2, 0});  // out of order on purpose
    c.AddPositionKey("B", 0, {0, 0, 0});
    c.AddRotationKey("B", 0, Quaternion::Identity());
    c.AddRotationKey("B", 1, Quaternion::Euler(0, 90, 0));
    ASSERT_FLOAT_EQ(c.Length(), 1.f);
    Vector3 p;
    Quaternion q;
    // Track 0 is bone "B", the only one added. A quarter of the way from 0 to 2 is 0.5, which
    // holds only if the keys were put in time order.
    ASSERT_TRUE(c.SamplePosition(0, 0.25f, p));
    EXPECT_NEAR(p.y, 0.5f, 1e-5f);
    ASSERT_TRUE(c.SampleRotation(0, 0.5f, q));
    EXPECT_NEAR(q.EulerAngles().y, 45.f, 0.01f);
    EXPECT_FLOAT_EQ(c.LocalTime(1.25f, true), 0.25f);
    EXPECT_FLOAT_EQ(c.LocalTime(1.25f, false), 1.f);
    // Looping wraps a negative time up into the clip, where a plain fmod would leave -0.25.
    EXPECT_FLOAT_EQ(c.LocalTime(-0.25f, true), 0.75f);
}

}  // namespace
