/*
 * Builds, reads, combines and inverts 4x4 transforms. TRS lays position, rotation and scale out as
 * columns, and Rotation, LossyScale and ValidTRS read such columns back. Transpose, Determinant
 * and Inverse hand their work to GLM through ToGlm, while products and point transforms are
 * written out by hand. A bad index is reported and bad projection parameters are logged; the
 * caller then gets a fallback value, or an unchanged matrix from the setters.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/matrix.hpp>

#include "engine/platform/Log.h"

namespace engine {

// GLM also indexes [column][row], so elements copy straight across; swapping the indices here
// would transpose what Inverse returns.
Matrix4x4::Matrix4x4(const glm::mat4& g) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) m[c][r] = g[c][r];
}

glm::mat4 Matrix4x4::ToGlm() const {
    glm::mat4 g(1.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) g[c][r] = m[c][r];
    return g;
}

// A bad index yields a reference to element (0, 0), so a write through it changes that element. A
// bad row is reported before a bad column: (5, 7) reports 5.
float& Matrix4x4::operator()(int row, int col) {
    if (row < 0 || row > 3 || col < 0 || col > 3) {
        detail::ReportBadIndex("Matrix4x4", row < 0 || row > 3 ? row : col);
        return m[0][0];
    }
    return m[col][row];
}

Vector4 Matrix4x4::GetColumn(int col) const {
    if (col < 0 || col > 3) {
        detail::ReportBadIndex("Matrix4x4 column", col);
        return Vector4::Zero();
    }
    return {m[col][0], m[col][1], m[col][2], m[col][3]};
}

Vector4 Matrix4x4::GetRow(int row) const {
    if (row < 0 || row > 3) {
        detail::ReportBadIndex("Matrix4x4 row", row);
        return Vector4::Zero();
    }
    return {m[0][row], m[1][row], m[2][row], m[3][row]};
}

void Matrix4x4::SetColumn(int col, const Vector4& v) {
    if (col < 0 || col > 3) {
        detail::ReportBadIndex("Matrix4x4 column", col);
        return;
    }
    m[col][0] = v.x; m[col][1] = v.y; m[col][2] = v.z; m[col][3] = v.w;
}

void Matrix4x4::SetRow(int row, const Vector4& v) {
    if (row < 0 || row > 3) {
        detail::ReportBadIndex("Matrix4x4 row", row);
        return;
    }
    m[0][row] = v.x; m[1][row] = v.y; m[2][row] = v.z; m[3][row] = v.w;
}

Quaternion Matrix4x4::Rotation() const {
    const Vector3 r = Vector3(m[0][0], m[0][1], m[0][2]).Normalized();
    const Vector3 u = Vector3(m[1][0], m[1][1], m[1][2]).Normalized();
    const Vector3 f = Vector3(m[2][0], m[2][1], m[2][2]).Normalized();
    // An axis scaled to zero has no direction left to recover, so the whole rotation falls back to
    // Identity.
    if (r == Vector3::Zero() || u == Vector3::Zero() || f == Vector3::Zero()) return Quaternion::Identity();
    return Quaternion::FromBasis(r, u, f);
}

// Lengths carry no sign: Scale({-2, 3, 4}) reads back as (2, 3, 4).
Vector3 Matrix4x4::LossyScale() const {
    return {Vector3(m[0][0], m[0][1], m[0][2]).Magnitude(), Vector3(m[1][0], m[1][1], m[1][2]).Magnitude(),
            Vector3(m[2][0], m[2][1], m[2][2]).Magnitude()};
}

bool Matrix4x4::ValidTRS() const {
    if (GetRow(3) != Vector4(0.0f, 0.0f, 0.0f, 1.0f)) return false;
    const Vector3 a = Vector3(m[0][0], m[0][1], m[0][2]).Normalized();
    const Vector3 b = Vector3(m[1][0], m[1][1], m[1][2]).Normalized();
    const Vector3 c = Vector3(m[2][0], m[2][1], m[2][2]).Normalized();
    // Because the axes are normalised, the tolerance applies to the cosine between them whatever
    // the scale; 1e-4 allows about 0.006 degrees off perpendicular.
    constexpr float kTol = 1e-4f;
    return std::fabs(Vector3::Dot(a, b)) < kTol && std::fabs(Vector3::Dot(b, c)) < kTol &&
           std::fabs(Vector3::Dot(a, c)) < kTol;
}

// Each axis is rotated and then stretched along its new direction, so scale acts before rotation.
// The rotation is normalised first because the quaternion-vector product is a pure rotation only
// at unit length.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    const Quaternion q = rotation.Normalized();
    const Vector3 r = q * Vector3::Right() * scale.x;
    const Vector3 u = q * Vector3::Up() * scale.y;
    const Vector3 f = q * Vector3::Forward() * scale.z;
    return Matrix4x4(Vector4(r, 0.0f), Vector4(u, 0.0f), Vector4(f, 0.0f), Vector4(position, 1.0f));
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 a;
    a.m[3][0] = v.x; a.m[3][1] = v.y; a.m[3][2] = v.z;
    return a;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 a;
    a.m[0][0] = v.x; a.m[1][1] = v.y; a.m[2][2] = v.z;
    return a;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // The negated comparisons reject NaN too, since comparing with NaN is false.
    if (!(fovDegrees > 0.0f && fovDegrees < 180.0f) || !(aspect > 0.0f) || !(zNear > 0.0f) || !(zFar > zNear)) {
        Log::Errorf("Matrix4x4::Perspective: bad parameters (fov {}, aspect {}, near {}, far {}); using Identity",
                    fovDegrees, aspect, zNear, zFar);
        return Identity();
    }
    const float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    // Starting from Zero keeps m[3][3] at 0, so w becomes view z alone; Identity would add 1 to
    // it.
    Matrix4x4 a = Zero();
    a.m[0][0] = f / aspect;
    a.m[1][1] = f;
    // With near 1 and far 3 this is 2 and m[3][2] is -3: depth 1 gives (2 - 3) / 1 = -1, depth 3
    // gives (6 - 3) / 3 = 1.
    a.m[2][2] = (zFar + zNear) / (zFar - zNear);
    a.m[2][3] = 1.0f;
    a.m[3][2] = -2.0f * zFar * zNear / (zFar - zNear);
    return a;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    if (right == left || top == bottom || zFar == zNear || !std::isfinite(right - left) ||
        !std::isfinite(top - bottom) || !std::isfinite(zFar - zNear)) {
        Log::Errorf("Matrix4x4::Ortho: degenerate volume ({}, {}, {}, {}, {}, {}); using Identity", left, right,
                    bottom, top, zNear, zFar);
        return Identity();
    }
    // Identity keeps w at 1. For left 0 and right 10 the x scale is 0.2 and the offset -1, taking
    // 0 to -1 and 10 to 1.
    Matrix4x4 a;
    a.m[0][0] = 2.0f / (right - left);
    a.m[1][1] = 2.0f / (top - bottom);
    a.m[2][2] = 2.0f / (zFar - zNear);
    a.m[3][0] = -(right + left) / (right - left);
    a.m[3][1] = -(top + bottom) / (top - bottom);
    a.m[3][2] = -(zFar + zNear) / (zFar - zNear);
    return a;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Double precision keeps far-from-origin transforms accurate after inversion.
    const glm::dmat4 g(ToGlm());
    // Only an exact zero counts as singular: a uniform scale of 0.001 has a determinant near 1e-9
    // and still inverts.
    if (glm::determinant(g) == 0.0) return Zero();
    return Matrix4x4(glm::mat4(glm::inverse(g)));
}

Matrix4x4 Matrix4x4::Transpose() const { return Matrix4x4(glm::transpose(ToGlm())); }

float Matrix4x4::Determinant() const { return glm::determinant(ToGlm()); }

// Column c of the result is this matrix applied to column c of o, so in a * b the transform b acts
// first.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r = Zero();
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z + m[3][0] * v.w,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z + m[3][1] * v.w,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z + m[3][2] * v.w,
            m[0][3] * v.x + m[1][3] * v.y + m[2][3] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 r = *this * Vector4(p, 1.0f);
    // Perspective gives w = 0 for points level with the camera, where dividing would produce
    // infinities or NaN.
    if (r.w == 0.0f) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

// Agrees with MultiplyPoint when the bottom row is (0, 0, 0, 1); a Perspective matrix needs
// MultiplyPoint for its divide.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int c = 0; c < 4; ++c)
        if (GetColumn(c) != o.GetColumn(c)) return false;
    return true;
}

std::string Matrix4x4::ToString(int decimals) const {
    std::string out;
    // Each value is followed by decimals because the nested {} takes its precision from the next
    // argument.
    for (int r = 0; r < 4; ++r)
        out += fmt::format("{:.{}f}\t{:.{}f}\t{:.{}f}\t{:.{}f}\n", m[0][r], decimals, m[1][r], decimals, m[2][r],
                           decimals, m[3][r], decimals);
    return out;
}

}  // namespace engine
