/*
 * Pins down the rotation conventions of the quaternion type: left-handed turns, Euler angles
 * applied z, x, y, and products that apply the right operand first. Most checks rotate a known
 * direction and compare the image, or compare two quaternions through SameRotation, which looks at
 * the angle between them. That helper matters because q and -q describe one rotation while the
 * equality operator tells them apart. Degenerate inputs such as zero vectors, parallel directions
 * and opposite directions have their own cases.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Same rotation regardless of the quaternion's sign.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float toleranceDeg = 0.01f) {
    // Angle gives 0 for q and -q, so this accepts pairs that operator== rejects. The tolerance is
    // in degrees.
    const float angle = Quaternion::Angle(a, b);
    if (angle <= toleranceDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << angle << " degrees";
}

TEST(QuaternionTest, PositiveRotationsFollowTheLeftHandRule) {
    struct Case { Vector3 axis; float degrees; Vector3 in, out; };
    // Seen from above, a positive turn about up is clockwise: 90 degrees takes forward to right,
    // and -90 takes it to left.
    const Case cases[] = {{Vector3::Up(), 90, Vector3::Forward(), Vector3::Right()},
                          {Vector3::Up(), -90, Vector3::Forward(), Vector3::Left()},
                          {Vector3::Up(), 180, Vector3::Forward(), Vector3::Back()},
                          {Vector3::Right(), 90, Vector3::Forward(), Vector3::Down()},
                          {Vector3::Right(), 90, Vector3::Up(), Vector3::Forward()},
                          {Vector3::Forward(), 90, Vector3::Right(), Vector3::Up()},
                          {Vector3(0, 3, 0), 90, Vector3(0, 0, 2), Vector3(2, 0, 0)},  // axis is normalised
                          {Vector3::Up(), 45, Vector3::Forward(), Vector3(1, 0, 1).Normalized()}};
    // Sines and cosines leave rounding errors, which the tolerant Vector3 equality absorbs.
    for (const Case& c : cases) EXPECT_EQ(Quaternion::AngleAxis(c.degrees, c.axis) * c.in, c.out) << c.axis << " " << c.degrees;
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    const Vector3 triples[] = {{30, 40, 50}, {-10, 200, 15}, {80, -60, 120}, {0, 90, 0}, {45, 0, 45}};
    for (const Vector3& e : triples) {
        // The rightmost factor acts first, so this product spells out z, then x, then y.
        // Reordering the factors changes the rotation whenever more than one angle matters.
        const Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::Up()) * Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                    Quaternion::AngleAxis(e.z, Vector3::Forward());
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), expected)) << e;
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e.x, e.y, e.z), expected)) << e;
    }
    // Concrete images that tell the orders apart.
    struct Case { Vector3 euler, in, out; };
    // In the fourth row the x turn takes up to forward and the y turn takes forward to right. With
    // y first, up would stay put and end at forward. In the last row z takes right to up, then x
    // takes up to forward.
    const Case cases[] = {{{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
                          {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
                          {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
                          {{90, 90, 0}, Vector3::Up(), Vector3::Right()},       // X first, then Y
                          {{0, 90, 90}, Vector3::Right(), Vector3::Up()},       // Z first, then Y
                          {{90, 0, 90}, Vector3::Right(), Vector3::Forward()}};  // Z first, then X
    for (const Case& c : cases) EXPECT_EQ(Quaternion::Euler(c.euler) * c.in, c.out) << c.euler;
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    struct Case { Vector3 in, out; };
    // Pitch read back never lies between 90 and 270, so an input of 100 folds to 180 - 100 = 80
    // with yaw and roll each turned by 180. Negative angles gain a full turn, -30 becoming 330,
    // and 720.5 loses two.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}},         {{30, 40, 50}, {30, 40, 50}},
                          {{-30, -40, -50}, {330, 320, 310}}, {{0, -90, 0}, {0, 270, 0}},
                          {{10, 370, 0}, {10, 10, 0}},     {{-90, 0, 0}, {270, 0, 0}},
                          {{100, 0, 0}, {80, 180, 180}},   {{0, 0, 720.5f}, {0, 0, 0.5f}},
                          {{0, 180, 0}, {0, 180, 0}},       {{359, 1, 359}, {359, 1, 359}}};
    for (const Case& c : cases) {
        const Vector3 back = Quaternion::Euler(c.in).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Zero is allowed and 360 is not, so a full turn has to come back as 0.
            EXPECT_GE(back[i], 0.0f) << c.in;
            EXPECT_LT(back[i], 360.0f) << c.in;
            // DeltaAngle measures around the circle, so 359.999 counts as close to an expected 0,
            // where plain subtraction would report almost 360.
            EXPECT_NEAR(Mathf::DeltaAngle(back[i], c.out[i]), 0.0f, 2e-3f) << c.in << " read back as " << back;
        }
    }
}

TEST(QuaternionTest, EulerAnglesRoundTripIncludingStraightUpAndDown) {
    for (float x = -90.0f; x <= 90.0f; x += 15.0f)
        for (float y = -180.0f; y <= 180.0f; y += 45.0f)
            for (float z = -180.0f; z <= 180.0f; z += 60.0f) {
                // At a pitch of 90 or -90, yaw and roll turn about the same line and many angle
                // triples give one rotation. The loops therefore compare rotations, not angles,
                // over 13 * 9 * 7 = 819 combinations.
                const Quaternion q = Quaternion::Euler(x, y, z);
                const Vector3 e = q.EulerAngles();
                // The looser 0.05 degrees leaves room for the precision lost near straight up and
                // down, and ASSERT stops at the first bad combination.
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f)) << Vector3(x, y, z) << " -> " << e;
                ASSERT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360) << e;
            }
    Quaternion q;
    q.SetEulerAngles(Vector3(10, 20, 30));
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(10, 20, 30)));
}

TEST(QuaternionTest, LookRotationPointsForwardAlongTheDirection) {
    // The directions need not be unit length. The last is almost straight down, close to the case
    // where direction and up are parallel and their cross product vanishes.
    const Vector3 dirs[] = {Vector3::Forward(), Vector3::Right(), Vector3::Back(), Vector3(1, 2, 3),
                            Vector3(-4, -1, 0.5f), Vector3(0, -1, 0.001f)};
    for (const Vector3& d : dirs) {
        const Quaternion q = Quaternion::LookRotation(d);
        EXPECT_EQ(q * Vector3::Forward(), d.Normalized()) << d;
        // Up stays in the vertical plane through the direction and on the upper side.
        const Vector3 up = q * Vector3::Up();
        // The cross product of world up and the direction is the horizontal normal of the vertical
        // plane, so a zero dot product keeps the rotated up inside that plane.
        EXPECT_NEAR(Vector3::Dot(up, Vector3::Cross(Vector3::Up(), d).Normalized()), 0.0f, 1e-4f) << d;
        EXPECT_GE(up.y, 0.0f) << d;
        EXPECT_NEAR(Vector3::Dot(q * Vector3::Right(), Vector3::Up()), 0.0f, 1e-4f) << d;  // no roll
    }
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Forward()), Quaternion::Identity()));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::AngleAxis(90, Vector3::Up())));
    // A custom up rolls the result.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()) * Vector3::Up(), Vector3::Right());
}

TEST(QuaternionTest, LookRotationHandlesDegenerateInput) {
    // Forward parallel to up still faces the direction.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
    // Here the cross product with up is zero, so a sideways axis must come from elsewhere; just
    // the forward image is checked, since roll is arbitrary.
    EXPECT_EQ(Quaternion::LookRotation(Vector3(0, -5, 0)) * Vector3::Forward(), Vector3::Down());

    LogCapture log;
    // A zero vector has no direction to face; the result is the identity and one warning.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
    EXPECT_EQ(log.Count(LogType::Warning, "viewing vector is zero"), 1);
}

TEST(QuaternionTest, FromToRotationMapsOneDirectionOntoTheOther) {
    struct Case { Vector3 from, to; };
    // The third row needs no turn, as its vectors differ only in length. The last three are
    // opposite pairs, where the cross product is zero and any perpendicular axis gives a valid
    // half turn.
    const Case cases[] = {{Vector3::Forward(), Vector3::Right()},
                          {Vector3(1, 2, 3), Vector3(-3, 0.5f, 2)},
                          {Vector3::Up(), Vector3::Up() * 4.0f},
                          {Vector3::Forward(), Vector3::Back()},
                          {Vector3::Right(), Vector3::Left()},
                          {Vector3(1, 1, 0), Vector3(-1, -1, 0)}};
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        // Rotation keeps length, so both sides are normalised before comparing.
        EXPECT_EQ(q * c.from.Normalized(), c.to.Normalized()) << c.from << " -> " << c.to;
        // Many rotations carry one direction onto another. Requiring the angle to equal the one
        // between the vectors admits the shortest one and rules out extra twist.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to), 1e-2f);
    }
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    const Quaternion q = Quaternion::Euler(33, -71, 12);
    const Vector3 v{1, -2, 5};
    EXPECT_EQ(Quaternion::Inverse(q) * (q * v), v);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    // Composition applies the right-hand side first.
    const Quaternion a = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::Right());
    EXPECT_EQ((a * b) * v, a * (b * v));
    // b takes up to forward, then a takes forward to right.
    EXPECT_EQ((a * b) * Vector3::Up(), Vector3::Right());
}

TEST(QuaternionTest, EqualityComparesRotationsThroughTheDotProduct) {
    struct Case { Quaternion a, b; bool equal; };
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // For unit quaternions the dot product is the cosine of half the angle between them. At 0.1
    // degrees it falls short of 1 by about 3.8e-7 and still counts as equal; at 0.2 degrees the
    // gap is about 1.5e-6 and does not. The negated copy has a dot product of -1, so it is unequal
    // although it rotates identically.
    const Case cases[] = {{Quaternion::Identity(), Quaternion::AngleAxis(0.1f, Vector3::Up()), true},
                          {Quaternion::Identity(), Quaternion::AngleAxis(0.2f, Vector3::Up()), false},
                          {q, Quaternion(-q.x, -q.y, -q.z, -q.w), false},
                          {q, Quaternion::Euler(10, 20, 30.05f), true},
                          {q, Quaternion::Euler(10, 21, 30), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.a << " vs " << c.b;
    }
}

TEST(QuaternionTest, InterpolationTakesTheShortWayAndStaysUnit) {
    const Quaternion start = Quaternion::Identity();
    const Quaternion end = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion negatedEnd{-end.x, -end.y, -end.z, -end.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(start, end, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    // Without flipping the sign of one end, the halfway point would lie on the long arc, at -135
    // degrees about up instead of 45.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(start, negatedEnd, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    // Slerp limits t to 1 and stops at the end, while the unclamped form carries on to twice the
    // angle.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(start, end, 2.0f), end));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(start, end, 2.0f), Quaternion::AngleAxis(180, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(start, negatedEnd, 0.5f), Quaternion::AngleAxis(45, Vector3::Up())));
    for (float t = 0.0f; t <= 1.0f; t += 0.1f) {
        const Quaternion s = Quaternion::Slerp(Quaternion::Euler(10, 20, 30), Quaternion::Euler(-50, 170, 5), t);
        // A drift from unit length would make the result scale vectors as well as turn them.
        EXPECT_NEAR(Quaternion::Dot(s, s), 1.0f, 1e-5f);
    }
}

TEST(QuaternionTest, RotateTowardsAndAngle) {
    const Quaternion target = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), target), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(target, Quaternion(-target.x, -target.y, -target.z, -target.w)), 0.0f, 1e-3f);
    // The limit is in degrees: 30 of the 90 are covered and 60 remain. A limit above the remaining
    // angle lands on the target without passing it.
    const Quaternion step = Quaternion::RotateTowards(Quaternion::Identity(), target, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), step), 30.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(step, target), 60.0f, 1e-2f);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::Identity(), target, 200.0f), target));
}

TEST(QuaternionTest, AngleAxisRoundTripsAndRejectsZeroAxis) {
    float angle = 0.0f;
    Vector3 axis;
    Quaternion::AngleAxis(120, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    EXPECT_EQ(axis, Vector3(1, 1, 0).Normalized());
    // The identity has no axis of its own, so callers get angle 0 with the right vector, a usable
    // unit axis.
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::Right());
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity()));
    // A zero quaternion cannot be scaled to unit length and becomes the identity; (0, 0, 0, 2) is
    // simply divided by 2.
    EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::Identity());
    EXPECT_EQ(Quaternion(0, 0, 0, 2).Normalized(), Quaternion::Identity());
}

}  // namespace
}  // namespace engine
