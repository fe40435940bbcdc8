/*
 * Checks the 4x4 matrix type: composing and inverting transforms, column-major storage and its
 * exchange with glm, projections, and LookAt. Each test builds matrices through the static
 * factories and compares mapped points, or whole matrices, with hand-worked values. A shared table
 * of position, Euler angles and scale feeds the first two tests; the others carry their own data.
 * Tests that provoke an error create a LogCapture before the failing call and then count the
 * messages.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/Log.h"

namespace engine {
namespace {

struct Trs { Vector3 position; Vector3 euler; Vector3 scale; };

// The rows are the identity, a general transform, one with negative pitch and uniform shrink, and
// one mirrored in y, whose determinant is -1.
const Trs kTransforms[] = {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                           {{1, 2, 3}, {10, 20, 30}, {2, 3, 4}},
                           {{-50, 0.5f, 7}, {-80, 170, 5}, {0.5f, 0.5f, 0.5f}},
                           {{0, 10, 0}, {0, 90, 0}, {1, -1, 1}}};

TEST(Matrix4x4Test, TrsTimesInverseIsIdentity) {
    for (const Trs& t : kTransforms) {
        const Matrix4x4 m = Matrix4x4::TRS(t.position, Quaternion::Euler(t.euler), t.scale);
        EXPECT_EQ(m * m.Inverse(), Matrix4x4::Identity()) << m;
        EXPECT_EQ(m.Inverse() * m, Matrix4x4::Identity()) << m;
        EXPECT_EQ(Matrix4x4::Inverse(m).MultiplyPoint3x4(m.MultiplyPoint3x4(Vector3(3, -1, 2))), Vector3(3, -1, 2));
    }
}

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
    for (const Trs& t : kTransforms) {
        const Quaternion r = Quaternion::Euler(t.euler);
        const Matrix4x4 m = Matrix4x4::TRS(t.position, r, t.scale);
        const Vector3 p{0.5f, -2, 4};
        // For the second row p becomes (1, -6, 16) by scaling, is then rotated, and last moves by
        // (1, 2, 3).
        EXPECT_EQ(m.MultiplyPoint3x4(p), r * Vector3::Scale(p, t.scale) + t.position);
        // Both calls agree because the bottom row of a TRS matrix is (0, 0, 0, 1), so w stays 1
        // and the divide changes nothing.
        EXPECT_EQ(m.MultiplyPoint(p), m.MultiplyPoint3x4(p));
        EXPECT_EQ(m.MultiplyVector(p), r * Vector3::Scale(p, t.scale));
        EXPECT_EQ(m, Matrix4x4::Translate(t.position) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(t.scale));
        EXPECT_EQ(m.GetPosition(), t.position);
        EXPECT_TRUE(m.ValidTRS());
        // Rotation and translation contribute a factor of 1, which leaves the product of the
        // scales, 24 for the second row.
        EXPECT_NEAR(m.Determinant(), t.scale.x * t.scale.y * t.scale.z, 1e-4f);
    }
    // A mirrored matrix has no unique split into rotation and scale, so the read-back uses
    // positive factors.
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    EXPECT_EQ(m.Rotation(), Quaternion::Euler(10, 20, 30));
    EXPECT_EQ(m.LossyScale(), Vector3(2, 3, 4));
}

TEST(Matrix4x4Test, ProductAppliesTheRightOperandFirst) {
    const Matrix4x4 a = Matrix4x4::Rotate(Quaternion::AngleAxis(90, Vector3::Up()));
    const Matrix4x4 b = Matrix4x4::Translate({0, 0, 5});
    const Vector3 p{1, 0, 0};
    EXPECT_EQ((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)));
    // b first moves the origin to (0, 0, 5), then a turns +Z onto +X. In the swapped product the
    // origin is unaffected by the turn and only then moves.
    EXPECT_EQ((a * b).MultiplyPoint(Vector3::Zero()), Vector3(5, 0, 0));
    EXPECT_EQ((b * a).MultiplyPoint(Vector3::Zero()), Vector3(0, 0, 5));
    EXPECT_EQ(a * Vector4(0, 0, 1, 0), Vector4(1, 0, 0, 0));
}

TEST(Matrix4x4Test, StorageIsColumnMajorAndMatchesGlm) {
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t(2, 3), 3.0f);
    // The raw array is indexed column first, the call operator row first. The flat index is column
    // * 4 + row, so 13 is 3 * 4 + 1.
    EXPECT_EQ(t.m[3][1], 2.0f);
    EXPECT_EQ(t[13], 2.0f);  // row 1, column 3
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
    EXPECT_EQ(t.Transpose().GetRow(3), Vector4(1, 2, 3, 1));

    const glm::mat4 g = t.ToGlm();
    EXPECT_EQ(g[3][0], 1.0f);
    EXPECT_EQ(g[3][2], 3.0f);
    // Element-by-element agreement in both directions means conversion must not transpose.
    EXPECT_EQ(Matrix4x4::FromGlm(glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3))), t);
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(2, 3, 4));
    EXPECT_EQ(Matrix4x4(s), Matrix4x4::Scale({2, 3, 4}));
    EXPECT_EQ(Matrix4x4(s * g), Matrix4x4::Scale({2, 3, 4}) * t);

    t.SetColumn(0, Vector4(9, 8, 7, 6));
    EXPECT_EQ(t(3, 0), 6.0f);
    t.SetRow(2, Vector4(0, 0, 5, 0));
    EXPECT_EQ(t.GetColumn(2), Vector4(0, 0, 5, 0));
    t(1, 1) = 4.0f;
    EXPECT_EQ(t.m[1][1], 4.0f);

    LogCapture log;
    // Valid columns are 0 to 3; a bad index logs one error and yields a zero vector.
    EXPECT_EQ(t.GetColumn(4), Vector4::Zero());
    EXPECT_EQ(log.Count(LogType::Error, "out of range"), 1);
}

TEST(Matrix4x4Test, DefaultIsIdentityAndSingularInvertsToZero) {
    EXPECT_TRUE(Matrix4x4().IsIdentity());
    // A zero scale on y flattens space, so no inverse exists and the zero matrix is returned in
    // its place.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Determinant(), 0.0f);
}

TEST(Matrix4x4Test, PerspectiveLooksAlongPlusZIntoMinusOneToOneClip) {
    const float fov = 60.0f, aspect = 16.0f / 9.0f, zNear = 0.3f, zFar = 1000.0f;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // Half the visible height at depth 1, about 0.577 for 60 degrees. At depth 10 the top edge is
    // ten times that and must land on y = 1.
    const float halfH = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    struct Case { Vector3 view; Vector3 ndc; };
    const Case cases[] = {{{0, 0, zNear}, {0, 0, -1}},
                          {{0, 0, zFar}, {0, 0, 1}},
                          {{0, halfH * 10, 10}, {0, 1, 0}},
                          {{-halfH * aspect * 10, -halfH * 10, 10}, {-1, -1, 0}},
                          {{halfH * aspect * 2, 0, 2}, {1, 0, 0}}};
    for (const Case& c : cases) {
        const Vector3 ndc = p.MultiplyPoint(c.view);
        EXPECT_NEAR(ndc.x, c.ndc.x, 1e-4f) << c.view;
        EXPECT_NEAR(ndc.y, c.ndc.y, 1e-4f) << c.view;
        // An expected z of 0 marks a row whose depth is not checked; at depth 10 the real value is
        // about 0.94.
        if (c.ndc.z != 0) {
            EXPECT_NEAR(ndc.z, c.ndc.z, 1e-4f) << c.view;
        }
    }
    // Clip w is the view depth: positive in front, negative behind.
    EXPECT_FLOAT_EQ((p * Vector4(0, 0, 7, 1)).w, 7.0f);
    EXPECT_LT((p * Vector4(0, 0, -1, 1)).w, 0.0f);
    // Depth grows monotonically with distance.
    EXPECT_LT(p.MultiplyPoint({0, 0, 5}).z, p.MultiplyPoint({0, 0, 50}).z);
}

TEST(Matrix4x4Test, OrthoMapsTheBoxOntoTheClipCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 6, -1, 3, 0.5f, 20);
    EXPECT_EQ(o.MultiplyPoint({-4, -1, 0.5f}), Vector3(-1, -1, -1));
    EXPECT_EQ(o.MultiplyPoint({6, 3, 20}), Vector3(1, 1, 1));
    // The box centre is the mean of each pair of planes: (-4 + 6) / 2, (-1 + 3) / 2 and (0.5 + 20)
    // / 2.
    EXPECT_EQ(o.MultiplyPoint({1, 1, 10.25f}), Vector3(0, 0, 0));
}

TEST(Matrix4x4Test, BadProjectionParametersLogAndGiveIdentity) {
    LogCapture log;
    // The rejected inputs are a zero aspect, a zero field of view, equal near and far planes, and
    // equal left and right planes. Each would make a projection term divide by zero.
    EXPECT_TRUE(Matrix4x4::Perspective(60, 0, 0.1f, 100).IsIdentity());
    EXPECT_TRUE(Matrix4x4::Perspective(0, 1, 0.1f, 100).IsIdentity());
    EXPECT_TRUE(Matrix4x4::Perspective(60, 1, 5, 5).IsIdentity());
    EXPECT_TRUE(Matrix4x4::Ortho(1, 1, 0, 1, 0, 1).IsIdentity());
    EXPECT_EQ(log.Count(LogType::Error, "Perspective"), 3);
    EXPECT_EQ(log.Count(LogType::Error, "Ortho"), 1);
}

TEST(Matrix4x4Test, MultiplyPointDividesByW) {
    Matrix4x4 m;
    // With this bottom row w is 2 for a point, so MultiplyPoint halves the result while the 3x4
    // variant ignores the row.
    m.SetRow(3, Vector4(0, 0, 0, 2));
    EXPECT_EQ(m.MultiplyPoint({2, 4, 6}), Vector3(1, 2, 3));
    EXPECT_EQ(m.MultiplyPoint3x4({2, 4, 6}), Vector3(2, 4, 6));
}

TEST(Matrix4x4Test, LookAtFacesTheTarget) {
    const Matrix4x4 m = Matrix4x4::LookAt({1, 0, 1}, {1, 0, 5});
    // The result maps local space to world space, unlike a view matrix: one unit forward from (1,
    // 0, 1) is (1, 0, 2).
    EXPECT_EQ(m.MultiplyPoint3x4(Vector3::Forward()), Vector3(1, 0, 2));
    EXPECT_EQ(m.MultiplyVector(Vector3::Right()), Vector3::Right());
}

}  // namespace
}  // namespace engine
