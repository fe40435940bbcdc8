/*
 * Builds triangle soups for a bake, either from shapes (Box, Quad) or by merging one soup into
 * another. Shapes pass their corners through AddQuadFacing and AddFacing, which fix the winding,
 * and end in AddTriangle. Winding matters because it decides which side of a triangle counts as
 * its top.
 */
#include "engine/navigation/NavMeshBuildSource.h"

namespace engine {

namespace {
// Adds a triangle so that its winding normal faces `outward`.
void AddFacing(NavMeshBuildSource& s, const Vector3& a, Vector3 b, Vector3 c, const Vector3& outward) {
    // Swapping two corners negates the cross product. If the normal comes out as (0, -1, 0) while
    // outward is (0, 1, 0), the dot product is -1 and the swap turns the face up.
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
    s.AddTriangle(a, b, c);
}

// The corners must run around the rim in order, since the quad is split along the diagonal from a
// to c.
void AddQuadFacing(NavMeshBuildSource& s, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                   const Vector3& outward) {
    AddFacing(s, a, b, c, outward);
    AddFacing(s, a, c, d, outward);
}
}  // namespace

Bounds NavMeshBuildSource::WorldBounds() const {
    // Without vertices there is no first point to start the minimum and maximum from.
    if (vertices.empty()) return Bounds();
    Vector3 lo = vertices.front(), hi = vertices.front();
    for (const Vector3& v : vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

void NavMeshBuildSource::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    // Taken before the pushes, so it is the index of a. Corners are not shared: a second triangle
    // gets indices 3, 4 and 5.
    const int32_t base = int32_t(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
}

void NavMeshBuildSource::Append(const NavMeshBuildSource& other, const Matrix4x4& transform) {
    // The appended indices count from the other soup's first vertex, so they are shifted by the
    // number already here: with 8 vertices present, index 2 becomes 10. The area of this soup
    // stays unchanged.
    const int32_t base = int32_t(vertices.size());
    vertices.reserve(vertices.size() + other.vertices.size());
    for (const Vector3& v : other.vertices) vertices.push_back(transform.MultiplyPoint3x4(v));
    // A mirroring matrix turns faces inside out; swap two corners to keep them up.
    const bool mirrored = transform.Determinant() < 0.0f;
    indices.reserve(indices.size() + other.indices.size());
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

NavMeshBuildSource NavMeshBuildSource::Box(const Matrix4x4& transform, const Vector3& size, int32_t area) {
    NavMeshBuildSource s;
    s.area = area;
    const Vector3 h = size * 0.5f;
    auto P = [&](float x, float y, float z) { return transform.MultiplyPoint3x4({x * h.x, y * h.y, z * h.z}); };
    const Vector3 center = transform.MultiplyPoint3x4(Vector3::Zero());
    // Points from the box centre to the middle of a face. It is measured after the transform, so
    // mirrored matrices need no special case here.
    auto Out = [&](const Vector3& a, const Vector3& c) { return (a + c) * 0.5f - center; };
    struct Face { float c[4][3]; };
    static constexpr Face faces[6] = {
        {{{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},      {{{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
        {{{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},      {{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
        {{{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},      {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},
    };
    for (const Face& f : faces) {
        const Vector3 a = P(f.c[0][0], f.c[0][1], f.c[0][2]);
        const Vector3 b = P(f.c[1][0], f.c[1][1], f.c[1][2]);
        const Vector3 c = P(f.c[2][0], f.c[2][1], f.c[2][2]);
        const Vector3 d = P(f.c[3][0], f.c[3][1], f.c[3][2]);
        AddQuadFacing(s, a, b, c, d, Out(a, c));
    }
    return s;
}

NavMeshBuildSource NavMeshBuildSource::Quad(const Vector3& center, const Vector2& size, int32_t area) {
    NavMeshBuildSource s;
    s.area = area;
    // The y of the 2D size is the extent along z.
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    AddQuadFacing(s, center + Vector3(-hx, 0, -hz), center + Vector3(-hx, 0, hz), center + Vector3(hx, 0, hz),
                  center + Vector3(hx, 0, -hz), Vector3::Up());
    return s;
}

}  // namespace engine
