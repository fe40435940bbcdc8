// Defence: multipliers per damage type, the limits SetValue keeps, and the arithmetic of
// two defences (limits add up, each type counted once as it reads).
#include <gtest/gtest.h>

#include "game/player/Defence.h"

using Game::Character::DamageType;
using Game::Character::Defence;
using Game::Character::DefencePrimitive;

namespace {

Defence Of(std::initializer_list<DefencePrimitive> pairs, float min = 0, float max = 1) {
    Defence d;
    d.defencePrimitives = pairs;
    d.MinLimit = min;
    d.MaxLimit = max;
    return d;
}

TEST(DefenceTest, SetValueClampsIntoTheLimits) {
    struct Case {
        float min, max, value, expected;
    };
    const Case cases[] = {
        {0, 1, 1.5f, 1}, {0, 1, -0.5f, 0}, {0, 1, 0.25f, 0.25f}, {0.2f, 0.8f, 0.1f, 0.2f}, {0, 2, 1.5f, 1.5f},
        // Crossed limits (a subtraction can make them): the upper one wins.
        {1, 0.5f, 0.7f, 0.5f},
    };
    for (const Case& c : cases) {
        Defence d = Of({}, c.min, c.max);
        d.SetValue(DamageType::Bullet, c.value);
        EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), c.expected) << c.min << ".." << c.max << " <- " << c.value;
    }
    Defence empty;
    EXPECT_EQ(empty.GetValue(DamageType::Explosion), 0);
    empty.Init(10);
    EXPECT_TRUE(empty.defencePrimitives.empty());
    EXPECT_GE(empty.defencePrimitives.capacity(), 10u);
}

TEST(DefenceTest, WithTwoPairsOfATypeAWrittenValueReadsBack) {
    Defence d = Of({{DamageType::Bullet, 0.2f}, {DamageType::Energy, 0.4f}, {DamageType::Bullet, 0.3f}});
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 0.3f);
    d.SetValue(DamageType::Bullet, 0.9f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 0.9f);
    EXPECT_FLOAT_EQ(d.defencePrimitives[0].DefenceMultiplier, 0.2f);
    EXPECT_EQ(d.defencePrimitives.size(), 3u);
    d.SetValue(DamageType::Water, 0.5f);
    ASSERT_EQ(d.defencePrimitives.size(), 4u);
    EXPECT_EQ(d.defencePrimitives.back().DamageType, DamageType::Water);
}

TEST(DefenceTest, ArithmeticOfTwoDefences) {
    const Defence a = Of({{DamageType::Bullet, 0.7f}, {DamageType::Energy, 0.2f}});
    const Defence b = Of({{DamageType::Bullet, 0.6f}, {DamageType::Explosion, 0.5f}});

    const Defence sum = a + b;
    EXPECT_FLOAT_EQ(sum.MinLimit, 0);
    EXPECT_FLOAT_EQ(sum.MaxLimit, 2);
    EXPECT_FLOAT_EQ(sum.GetValue(DamageType::Bullet), 1.3f);
    EXPECT_FLOAT_EQ(sum.GetValue(DamageType::Energy), 0.2f);
    EXPECT_FLOAT_EQ(sum.GetValue(DamageType::Explosion), 0.5f);

    // a - b: limits 0..0, so every value clamps to 0.
    const Defence diff = a - b;
    EXPECT_FLOAT_EQ(diff.MaxLimit, 0);
    EXPECT_FLOAT_EQ(diff.GetValue(DamageType::Bullet), 0);
    // Back down from the sum: limits 0..1 again, the values as they were.
    const Defence back = sum - b;
    EXPECT_FLOAT_EQ(back.MaxLimit, 1);
    EXPECT_NEAR(back.GetValue(DamageType::Bullet), 0.7f, 1e-6);
    EXPECT_FLOAT_EQ(back.GetValue(DamageType::Explosion), 0);

    const Defence half = sum * 0.5f;
    EXPECT_NEAR(half.GetValue(DamageType::Bullet), 0.65f, 1e-6);
    EXPECT_FLOAT_EQ(half.GetValue(DamageType::Energy), 0.1f);
    // The operands are left as they were.
    EXPECT_FLOAT_EQ(a.GetValue(DamageType::Bullet), 0.7f);
    EXPECT_EQ(a.defencePrimitives.size(), 2u);
}

TEST(DefenceTest, SetAddAndSubInPlace) {
    Defence d = Of({{DamageType::Water, 0.4f}});
    d.Set(Of({{DamageType::Bullet, 0.5f}}, 0, 0.8f));
    EXPECT_FLOAT_EQ(d.MaxLimit, 0.8f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 0.5f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Water), 0.4f);  // a type the other lacks stays
    d.Add(d);  // adding itself doubles values and limits
    EXPECT_FLOAT_EQ(d.MaxLimit, 1.6f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 1.0f);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Water), 0.8f);
    d.Sub(Of({{DamageType::Water, 0.5f}}, 0, 1));
    EXPECT_FLOAT_EQ(d.MaxLimit, 0.6f);
    EXPECT_NEAR(d.GetValue(DamageType::Water), 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(d.GetValue(DamageType::Bullet), 1.0f);  // only the other's types are rewritten
}

TEST(DefenceTest, AShadowedPairCountsNowhere) {
    // Two Bullet pairs read as 0.3: adding, subtracting or scaling uses that value once.
    const Defence twice = Of({{DamageType::Bullet, 0.2f}, {DamageType::Bullet, 0.3f}});
    const Defence base = Of({{DamageType::Bullet, 0.1f}});
    EXPECT_FLOAT_EQ((base + twice).GetValue(DamageType::Bullet), 0.4f);
    const Defence twiceNoLimits = Of({{DamageType::Bullet, 0.2f}, {DamageType::Bullet, 0.3f}}, 0, 0);
    EXPECT_FLOAT_EQ((Of({{DamageType::Bullet, 0.9f}}) - twiceNoLimits).GetValue(DamageType::Bullet), 0.6f);
    EXPECT_FLOAT_EQ((twice * 0.5f).GetValue(DamageType::Bullet), 0.15f);
    EXPECT_EQ((twice * 0.5f).defencePrimitives.size(), 1u);
}

}  // namespace
