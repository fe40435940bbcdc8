#pragma once
// A triangle soup with one area: the input of a navigation bake. A triangle is a
// walkable surface when Cross(b - a, c - a) points up, i.e. seen from above it winds
// clockwise (the engine's front-face convention).
#include <cstdint>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

struct NavMeshBuildSource {
    std::vector<Vector3> vertices;
    std::vector<int32_t> indices;  // three per triangle
    int32_t area = 0;              // index into the area table (NavMesh::GetAreaFromName)

    int32_t TriangleCount() const { return int32_t(indices.size() / 3); }
    Bounds WorldBounds() const;
    // Appends a triangle; winding as described above.
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    // Appends another soup's triangles, moved by a matrix.
    void Append(const NavMeshBuildSource& other, const Matrix4x4& transform);

    // A closed box of the given size centred on the matrix's origin (12 triangles).
    static NavMeshBuildSource Box(const Matrix4x4& transform, const Vector3& size, int32_t area = 0);
    // A horizontal rectangle facing up, centred on center, size along x and z.
    static NavMeshBuildSource Quad(const Vector3& center, const Vector2& size, int32_t area = 0);
};

}  // namespace engine
