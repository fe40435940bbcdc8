#pragma once
// 4x4 float matrix, column-major like GLM: m[col][row], read as operator()(row, col). Column vectors:
// M * v transforms v, and TRS(t, r, s) == Translate(t) * Rotate(r) * Scale(s).
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[4][4];  // m[col][row]

    // Default-constructed matrices are Identity.
    constexpr Matrix4x4() : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{{c0.x, c0.y, c0.z, c0.w}, {c1.x, c1.y, c1.z, c1.w}, {c2.x, c2.y, c2.z, c2.w}, {c3.x, c3.y, c3.z, c3.w}} {}
    explicit Matrix4x4(const glm::mat4& g);
    glm::mat4 ToGlm() const;
    static Matrix4x4 FromGlm(const glm::mat4& g) { return Matrix4x4(g); }

    static constexpr Matrix4x4 Identity() { return Matrix4x4(); }
    static constexpr Matrix4x4 Zero() { return Matrix4x4(Vector4::Zero(), Vector4::Zero(), Vector4::Zero(), Vector4::Zero()); }

    float& operator()(int row, int col);
    float operator()(int row, int col) const { return const_cast<Matrix4x4&>(*this)(row, col); }
    // Linear column-major index 0..15 (row + col * 4).
    float& operator[](int index) { return (*this)(index % 4, index / 4); }
    float operator[](int index) const { return (*this)(index % 4, index / 4); }

    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int col, const Vector4& v);
    void SetRow(int row, const Vector4& v);
    Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
    // Rotation part of a TRS matrix (scale divided out).
    Quaternion Rotation() const;
    // Column lengths of the upper 3x3; ignores shear and mirroring.
    Vector3 LossyScale() const;
    bool IsIdentity() const { return *this == Identity(); }
    // Bottom row (0, 0, 0, 1) and mutually perpendicular axes.
    bool ValidTRS() const;

    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    void SetTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) { *this = TRS(position, rotation, scale); }
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q) { return TRS(Vector3::Zero(), q, Vector3::One()); }
    static Matrix4x4 Scale(const Vector3& v);
    // Object-to-world matrix of something standing at from and facing to.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::Up());

    // Projections in the engine's camera convention: view space is left-handed with the camera looking along +Z,
    // and the result is OpenGL clip space (after the divide x, y, z in [-1, 1]; z = -1 at near, +1 at far; w = view z).
    // Bad parameters log an error and give Identity.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Singular matrices invert to Zero.
    Matrix4x4 Inverse() const;
    static Matrix4x4 Inverse(const Matrix4x4& a) { return a.Inverse(); }
    Matrix4x4 Transpose() const;
    static Matrix4x4 Transpose(const Matrix4x4& a) { return a.Transpose(); }
    float Determinant() const;
    static float Determinant(const Matrix4x4& a) { return a.Determinant(); }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    // Full transform with the projective divide (skipped when w is 0).
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform: ignores the bottom row.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Direction: upper 3x3 only, no translation.
    Vector3 MultiplyVector(const Vector3& v) const;

    // Column-wise vector equality (each within 1e-5).
    bool operator==(const Matrix4x4& o) const;

    // Four rows, tab-separated, each ending in a line feed.
    std::string ToString(int decimals = 5) const;

    template <class OStream>
    friend auto operator<<(OStream& os, const Matrix4x4& a) -> decltype(os << std::string()) { return os << a.ToString(); }
};

}  // namespace engine
