/*
 * Checks a curve that interpolates between keys with cubic Hermite pieces. Keys hold a time, a
 * value and the slopes on either side, and are kept sorted by time, so evaluation and key indices
 * both depend on that order. Outside its keys the curve holds the nearest end value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/math/AnimationCurve.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, LinearIsExactAndHeldOutsideItsKeys) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(line.Evaluate(t), t, 1e-6f) << t;
    EXPECT_FLOAT_EQ(line.Evaluate(-3.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(7.0f), 1.0f);
    // NaN compares false with everything, so it needs a defined result: here it reads as the first
    // key's value.
    EXPECT_FLOAT_EQ(line.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Runs from 10 at time 2 down to 0 at time 4, so time 3 is halfway and gives 5.
    const AnimationCurve falling = AnimationCurve::Linear(2, 10, 4, 0);
    EXPECT_NEAR(falling.Evaluate(3.0f), 5.0f, 1e-5f);
}

TEST(AnimationCurve, HermitePiecesMeetTheirKeysAndSlopes) {
    // Flat ends: an ease-in-out that is 0.5 halfway and symmetric about it.
    AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
    EXPECT_NEAR(ease.Evaluate(0.2f) + ease.Evaluate(0.8f), 1.0f, 1e-6f);
    // Keys given out of order are sorted, and every key is hit.
    AnimationCurve three({{2, 4, 0, 0}, {0, 0, 0, 0}, {1, 1, 2, 2}});
    ASSERT_EQ(three.Length(), 3u);
    EXPECT_FLOAT_EQ(three.Keys()[1].time, 1.0f);
    for (const Keyframe& k : three.Keys()) EXPECT_FLOAT_EQ(three.Evaluate(k.time), k.value);
    // Slope near a key follows its tangent.
    const float h = 1e-3f;
    // Central difference across the key at time 1, whose slopes are both 2. It would expose a
    // mismatch on either side.
    EXPECT_NEAR((three.Evaluate(1 + h) - three.Evaluate(1 - h)) / (2 * h), 2.0f, 1e-2f);
    // An infinite slope steps.
    AnimationCurve step({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 3, 0, 0}});
    // The infinite slope leaving the first key holds its value of 1 right up to the second key.
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
}

// AddKey returns the index where the key landed, or -1 when the time is already taken or is NaN.
TEST(AnimationCurve, EditingRefusesDuplicatesAndBadIndices) {
    AnimationCurve c;
    EXPECT_FLOAT_EQ(c.Evaluate(0.3f), 0.0f);  // empty
    EXPECT_EQ(c.AddKey({0.5f, 2, 0, 0}), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 2.0f);  // one key: constant
    EXPECT_EQ(c.AddKey({0.5f, 9, 0, 0}), -1);
    EXPECT_EQ(c.AddKey({std::numeric_limits<float>::quiet_NaN(), 1, 0, 0}), -1);
    // Time 0 sorts ahead of 0.5, so the new key takes index 0 and the older one moves to index 1.
    EXPECT_EQ(c.AddKey({0.0f, 0, 0, 0}), 0);
    EXPECT_EQ(c.Length(), 2u);
    c.RemoveKey(5);
    EXPECT_EQ(c.Length(), 2u);
    c.RemoveKey(0);
    // The value is still 2, so the refused duplicate with value 9 changed nothing.
    EXPECT_FLOAT_EQ(c.Keys()[0].value, 2.0f);
}

}  // namespace
