/*
 * Covers the float and integer vector types: tolerant equality, normalising, angles,
 * interpolation, smoothing, conversions, indexing and hashing. Vector3 gets the fullest treatment,
 * with spot checks that the two- and four-component types follow the same rules. The equality test
 * underpins the rest, because EXPECT_EQ on float vectors goes through operator== and so accepts
 * differences below 1e-5. Bad indices and integer division by zero must return a fallback value
 * and log an error, which LogCapture counts.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

TEST(VectorTest, NormalisingNearZeroGivesZero) {
    struct Case { Vector3 in; Vector3 out; };
    // The cut-off is a length of 1e-5, not a limit per component. The third row has length 0.5e-5
    // * 1.414, about 7.1e-6, and becomes zero; 1.1e-5 is just long enough to become a unit vector.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}},
                          {{0.9e-5f, 0, 0}, {0, 0, 0}},
                          {{0, -0.5e-5f, 0.5e-5f}, {0, 0, 0}},
                          {{1.1e-5f, 0, 0}, {1, 0, 0}},
                          {{3, 4, 0}, {0.6f, 0.8f, 0}},
                          {{0, 0, -7}, {0, 0, -1}}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.in.Normalized(), c.out) << c.in;
        // The in-place form must agree with the one that returns a copy.
        Vector3 v = c.in;
        v.Normalize();
        EXPECT_EQ(v, c.out) << c.in;
    }
    EXPECT_EQ(Vector2(0.9e-5f, 0).Normalized(), Vector2::Zero());
    EXPECT_EQ(Vector2(0, 2e-5f).Normalized(), Vector2::Up());
    EXPECT_EQ(Vector4(0, 0, 0, 0.9e-5f).Normalized(), Vector4::Zero());
    EXPECT_EQ(Vector4(0, 0, 0, 3).Normalized(), Vector4(0, 0, 0, 1));
}

TEST(VectorTest, EqualityToleratesDifferencesBelow1e5) {
    struct Case { Vector3 a, b; bool equal; };
    // Equality measures the length of the difference in absolute terms. It does not widen for
    // large values: 100 and 100.001 differ by about 1e-3 and are unequal.
    const Case cases[] = {{{0, 0, 0}, {9e-6f, 0, 0}, true},
                          {{0, 0, 0}, {1.1e-5f, 0, 0}, false},
                          {{1, 2, 3}, {1 + 5e-6f, 2 - 5e-6f, 3 + 5e-6f}, true},   // |d| ~ 8.7e-6
                          {{1, 2, 3}, {1 + 7e-6f, 2 - 7e-6f, 3 + 7e-6f}, false},  // |d| ~ 1.2e-5
                          {{100, 0, 0}, {100.001f, 0, 0}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(Vector2(1, 1) == Vector2(1, 1 + 9e-6f));
    EXPECT_FALSE(Vector2(1, 1) == Vector2(1, 1 + 2e-5f));
    EXPECT_TRUE(Vector4(1, 1, 1, 1) != Vector4(1, 1, 1, 1 + 2e-5f));
}

TEST(VectorTest, CrossProductIsLeftHanded) {
    // Cycling through up, forward and right gives the third axis each time; swapping the operands
    // would negate it.
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    // By components: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6, 1 * 5 - 2 * 4 = -3.
    EXPECT_EQ(Vector3::Cross(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(-3, 6, -3));
}

TEST(VectorTest, AnglesAreInDegreesAndSignedAboutTheAxis) {
    struct Case { Vector3 from, to, axis; float angle, signedAngle; };
    // The sign follows the turn about the given axis, so reversing the axis in the third row flips
    // it. Exactly opposite vectors report +180, and a zero vector gives 0 instead of a division by
    // zero.
    const Case cases[] = {{Vector3::Forward(), Vector3::Right(), Vector3::Up(), 90, 90},
                          {Vector3::Forward(), Vector3::Left(), Vector3::Up(), 90, -90},
                          {Vector3::Forward(), Vector3::Right(), Vector3::Down(), 90, -90},
                          {Vector3::Forward(), Vector3::Back(), Vector3::Up(), 180, 180},
                          {Vector3(1, 0, 1), Vector3(0, 0, 5), Vector3::Up(), 45, -45},
                          {Vector3::Zero(), Vector3::Up(), Vector3::Up(), 0, 0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-3f) << c.from << " " << c.to;
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.signedAngle, 1e-3f) << c.from << " " << c.to;
    }
    // In two dimensions a counterclockwise turn, from right to up, is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f, 1e-3f);
}

TEST(VectorTest, MoveTowardsNeverOvershoots) {
    const Vector3 target{3, 0, 4};  // 5 away
    // One unit out of a distance of 5 is a fifth of the way: (3, 0, 4) / 5.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), target, 1.0f), Vector3(0.6f, 0, 0.8f));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), target, 5.0f), target);
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), target, 50.0f), target);
    // The distance is zero here, so no direction can be computed and the target comes back as it
    // is.
    EXPECT_EQ(Vector3::MoveTowards(target, target, 1.0f), target);
    EXPECT_EQ(Vector2::MoveTowards(Vector2::Zero(), Vector2(0, 2), 10.0f), Vector2(0, 2));
    EXPECT_EQ(Vector4::MoveTowards(Vector4::Zero(), Vector4(0, 0, 0, 2), 0.5f), Vector4(0, 0, 0, 0.5f));
}

TEST(VectorTest, SmoothDampConvergesWithoutOvershoot) {
    const Vector3 target{10, -4, 2};
    Vector3 pos{0, 0, 0};
    Vector3 velocity;
    const Vector3 start = pos;
    const float total = Vector3::Distance(start, target);
    float travelled = 0.0f;
    for (int frame = 0; frame < 1000; ++frame) {
        // Velocity is passed by reference and carries the motion from frame to frame; resetting it
        // inside the loop would restart the easing each time.
        pos = Vector3::SmoothDamp(pos, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
        // Progress is the projection onto the straight line from start to target, whose length is
        // about 10.95. It may neither shrink nor exceed that length, apart from 1e-4 for rounding.
        const float along = Vector3::Dot(pos - start, (target - start).Normalized());
        ASSERT_GE(along, travelled - 1e-4f) << "moved backwards at frame " << frame;
        ASSERT_LE(along, total + 1e-4f) << "overshot at frame " << frame;
        travelled = along;
    }
    // 1000 frames at 1/60 s are over 16 seconds against a smoothing time of 0.25, ample to settle
    // within the equality tolerance.
    EXPECT_EQ(pos, target);

    Vector2 p2;
    Vector2 v2;
    for (int frame = 0; frame < 600; ++frame) {
        p2 = Vector2::SmoothDamp(p2, Vector2(0, 1), v2, 0.1f, Mathf::Infinity, 1.0f / 60.0f);
        // No slack is allowed here: even a tiny overshoot of y past 1 fails.
        ASSERT_LE(p2.y, 1.0f);
    }
    EXPECT_EQ(p2, Vector2(0, 1));
}

TEST(VectorTest, SmoothDampLimitsSpeed) {
    Vector3 pos;
    Vector3 velocity;
    for (int frame = 0; frame < 60; ++frame)
        pos = Vector3::SmoothDamp(pos, Vector3(100, 0, 0), velocity, 0.5f, 3.0f, 1.0f / 60.0f);
    // Sixty frames make one second, so a top speed of 3 allows about 3 units. The lower bound
    // shows that the limit slows the motion without stalling it.
    EXPECT_GT(pos.x, 1.5f);
    EXPECT_LT(pos.x, 3.1f);
}

TEST(VectorTest, ProjectionsAndReflection) {
    // The vector projected onto need not be unit length: the dot product 10 over the squared
    // length 25, times 5, gives 2.
    EXPECT_EQ(Vector3::Project(Vector3(1, 2, 3), Vector3(0, 5, 0)), Vector3(0, 2, 0));
    // Projecting onto a zero vector would divide by zero; the result is zero.
    EXPECT_EQ(Vector3::Project(Vector3(1, 2, 3), Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3::Up()), Vector3(1, 0, 3));
    // The dot product with the normal is -1, so subtracting twice that part adds 2 to y.
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::Up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector2::Reflect(Vector2(1, -1), Vector2::Up()), Vector2(1, 1));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2), Vector3(0, 0, 2));
    // A vector already within the limit keeps its length; clamping never stretches.
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 0, 1), 2), Vector3(0, 0, 1));
    EXPECT_EQ(Vector2::Perpendicular(Vector2::Right()), Vector2::Up());
}

TEST(VectorTest, InterpolationClampsOnlyWhenAsked) {
    const Vector3 a{0, 0, 0}, b{2, 4, 6};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    // At t = 2 the unclamped form goes as far again beyond b.
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(4, 8, 12));
    EXPECT_EQ(Vector2::Lerp(Vector2(0, 0), Vector2(2, 2), 5), Vector2(2, 2));

    // Slerp turns the direction along the arc and blends the lengths.
    const Vector3 mid = Vector3::Slerp(Vector3::Forward() * 2.0f, Vector3::Right() * 4.0f, 0.5f);
    // Halfway between the lengths 2 and 4 is 3, while the direction sits at 45 degrees.
    EXPECT_NEAR(mid.Magnitude(), 3.0f, 1e-5f);
    EXPECT_EQ(mid.Normalized(), Vector3(1, 0, 1).Normalized());
    // Opposite directions still sweep through a unit-length perpendicular.
    EXPECT_NEAR(Vector3::Slerp(Vector3::Forward(), Vector3::Back(), 0.5f).Magnitude(), 1.0f, 1e-5f);
    EXPECT_EQ(Vector3::Slerp(Vector3::Forward(), Vector3::Right(), 3.0f), Vector3::Right());

    // Angle and length have separate limits, the angle in radians. The direction gets 45 of its 90
    // degrees, and the length grows from 1 to 2 on its way to 3.
    const Vector3 turned = Vector3::RotateTowards(Vector3::Forward(), Vector3::Right() * 3.0f, 45 * Mathf::Deg2Rad, 1.0f);
    EXPECT_EQ(turned, Vector3(1, 0, 1).Normalized() * 2.0f);
    // Limits beyond what is needed stop at the target.
    EXPECT_EQ(Vector3::RotateTowards(Vector3::Forward(), Vector3::Right(), 10.0f, 10.0f), Vector3::Right());
}

TEST(VectorTest, OrthoNormalizeBuildsAnOrthonormalBasis) {
    // The arguments are changed in place and in order. Removing the up part of t leaves (1, 0, 0);
    // removing the up and right parts of b leaves (0, 0, 1).
    Vector3 n{0, 2, 0}, t{1, 1, 0}, b{1, 1, 1};
    Vector3::OrthoNormalize(n, t, b);
    EXPECT_EQ(n, Vector3::Up());
    EXPECT_EQ(t, Vector3::Right());
    EXPECT_EQ(b, Vector3::Forward());

    Vector3 n2{0, 0, 1}, t2{0, 0, 5};  // tangent parallel to normal still gets a perpendicular
    Vector3::OrthoNormalize(n2, t2);
    // Nothing of the tangent is left after removing the normal, so any unit perpendicular is
    // accepted.
    EXPECT_NEAR(t2.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(n2, t2), 0.0f, 1e-5f);
}

TEST(VectorTest, ComponentWiseHelpers) {
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
    Vector3 s{1, 2, 3};
    s.Scale(Vector3(-1, 0, 2));
    EXPECT_EQ(s, Vector3(-1, 0, 6));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, -2), Vector3(3, 0, -1)), Vector3(1, 0, -2));
    EXPECT_EQ(Vector3::Max(Vector3(1, 5, -2), Vector3(3, 0, -1)), Vector3(3, 5, -1));
    EXPECT_EQ(Vector3(1, 2, 3) * 2.0f, 2.0f * Vector3(1, 2, 3));
    EXPECT_EQ(-Vector3(1, 2, 3) / 2.0f, Vector3(-0.5f, -1, -1.5f));
    // The product of two Vector2 values is taken per component; it is not a dot product.
    EXPECT_EQ(Vector2(2, 3) * Vector2(4, 5), Vector2(8, 15));
    EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
    EXPECT_FLOAT_EQ(Vector4::Dot(Vector4(1, 2, 3, 4), Vector4(1, 1, 1, 1)), 10.0f);
}

TEST(VectorTest, ConversionsDropOrZeroFillComponents) {
    // Initialising with = needs implicit conversions, so marking them explicit would stop this
    // test from compiling.
    const Vector3 from2 = Vector2(1, 2);
    EXPECT_EQ(from2, Vector3(1, 2, 0));
    const Vector2 from3 = Vector3(1, 2, 3);
    EXPECT_EQ(from3, Vector2(1, 2));
    const Vector4 from3w = Vector3(1, 2, 3);
    // The added w is 0, not 1, so multiplying the result by a 4x4 matrix applies no translation.
    EXPECT_EQ(from3w, Vector4(1, 2, 3, 0));
    const Vector3 from4 = Vector4(1, 2, 3, 4);
    EXPECT_EQ(from4, Vector3(1, 2, 3));
    const Vector2 from4to2 = Vector4(1, 2, 3, 4);
    EXPECT_EQ(from4to2, Vector2(1, 2));
    const Vector3 fromInt = Vector3Int(1, -2, 3);
    EXPECT_EQ(fromInt, Vector3(1, -2, 3));
    const Vector2 fromInt2 = Vector2Int(4, 5);
    EXPECT_EQ(fromInt2, Vector2(4, 5));
}

TEST(VectorTest, IndexingReadsComponentsAndRejectsBadIndices) {
    Vector3 v{1, 2, 3};
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[2], 3);
    v[1] = 7;
    EXPECT_EQ(v.y, 7);
    EXPECT_EQ(Vector4(1, 2, 3, 4)[3], 4);
    EXPECT_EQ(Vector2Int(5, 6)[1], 6);

    LogCapture log;
    const Vector3 c{1, 2, 3};
    EXPECT_EQ(c[3], 1.0f);  // falls back to x
    // A negative index takes the same fallback to x as one past the end, and each bad read logs
    // its own error.
    EXPECT_EQ(Vector2(8, 9)[-1], 8.0f);
    EXPECT_EQ(log.Count(LogType::Error, "out of range"), 2);
}

TEST(VectorTest, IntegerVectors) {
    EXPECT_EQ(Vector2Int(1, 2) + Vector2Int(3, 4), Vector2Int(4, 6));
    EXPECT_EQ(Vector3Int(1, 2, 3) * 2, Vector3Int(2, 4, 6));
    // Integer division truncates toward zero, so -7 / 2 is -3, not -4.
    EXPECT_EQ(Vector3Int(7, -7, 8) / 2, Vector3Int(3, -3, 4));
    // Ties go to the even neighbour: 2.5 becomes 2 and -1.5 becomes -2.
    EXPECT_EQ(Vector2Int::RoundToInt(Vector2(2.5f, -1.5f)), Vector2Int(2, -2));
    // Floor moves -0.5 down to -1 where truncation would give 0, which matters when mapping
    // negative positions to cells.
    EXPECT_EQ(Vector3Int::FloorToInt(Vector3(-0.5f, 0.5f, 1.0f)), Vector3Int(-1, 0, 1));
    EXPECT_EQ(Vector3Int::CeilToInt(Vector3(-0.5f, 0.5f, 1.0f)), Vector3Int(0, 1, 1));
    EXPECT_FLOAT_EQ(Vector2Int(3, 4).Magnitude(), 5.0f);
    Vector2Int c{10, -10};
    c.Clamp(Vector2Int(0, 0), Vector2Int(5, 5));
    EXPECT_EQ(c, Vector2Int(5, 0));

    // Usable as hash keys; neighbouring cells stay distinct.
    std::unordered_set<Vector2Int> cells2;
    std::unordered_set<Vector3Int> cells3;
    for (int i = -5; i <= 5; ++i)
        for (int j = -5; j <= 5; ++j) {
            cells2.insert({i, j});
            cells3.insert({i, j, i - j});
        }
    // An 11 by 11 grid gives 121 distinct keys. In the 3D set z follows from i and j, so its count
    // is the same.
    EXPECT_EQ(cells2.size(), 121u);
    EXPECT_EQ(cells3.size(), 121u);
    EXPECT_TRUE(cells2.count(Vector2Int(-5, 5)));

    LogCapture log;
    // Dividing an integer by zero is undefined in C++, so the operator must catch it, log an error
    // and return the zero vector.
    EXPECT_EQ(Vector2Int(4, 4) / 0, Vector2Int::Zero());
    EXPECT_EQ(Vector3Int(4, 4, 4) / 0, Vector3Int::Zero());
    EXPECT_EQ(log.Count(LogType::Error, "division by zero"), 2);
}

}  // namespace
}  // namespace engine
