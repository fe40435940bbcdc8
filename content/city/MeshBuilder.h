#pragma once
// Collects triangles with normals and texture coordinates into submeshes, for the city's
// generated meshes. Faces are given with their outward normal implied by the winding:
// Cross(b - a, c - a) points out of the front (corners clockwise seen from the front).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Mesh;
}

namespace Content {

class MeshBuilder {
public:
    explicit MeshBuilder(int32_t submeshes = 1) : submeshes_(size_t(std::max(1, submeshes))) {}

    int32_t SubmeshCount() const { return int32_t(submeshes_.size()); }
    int32_t VertexCount() const { return int32_t(vertices_.size()); }
    int32_t TriangleCount() const;
    bool Empty() const { return vertices_.empty(); }
    const std::vector<engine::Vector3>& Vertices() const { return vertices_; }
    const std::vector<int32_t>& Indices(int32_t submesh) const { return submeshes_[size_t(submesh)]; }
    // Every submesh's indices, in submesh order.
    std::vector<int32_t> AllIndices() const;

    void Triangle(int32_t submesh, const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                  const engine::Vector2& ua, const engine::Vector2& ub, const engine::Vector2& uc);
    // a, b, c, d in order around the face; uv runs from a (u0, v0) to c (u1, v1).
    void Quad(int32_t submesh, const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
              const engine::Vector3& d, const engine::Vector2& uv0 = {0, 0}, const engine::Vector2& uv1 = {1, 1});
    // A vertical face: bottom-left corner as seen from its front, the horizontal vector to its
    // bottom-right corner, and its height. uv: u along the face, v up, both scaled.
    void Wall(int32_t submesh, const engine::Vector3& bottomLeft, const engine::Vector3& toRight, float height,
              const engine::Vector2& uv0, const engine::Vector2& uv1);
    // A face looking up, over an axis-aligned rectangle at height y; uv = world xz / tile.
    void Floor(int32_t submesh, float minX, float minZ, float maxX, float maxZ, float y, float tile);
    // An axis-aligned box; uv = metres / tile on each face. Faces with `skipBottom` leave
    // out the underside.
    void Box(int32_t submesh, const engine::Vector3& min, const engine::Vector3& max, float tile = 1.0f,
             bool skipBottom = true);
    // A cylinder along y from base to base + height; caps on top only.
    void Cylinder(int32_t submesh, const engine::Vector3& base, float radius, float height, int32_t sides);
    // A squashed sphere (ellipsoid) around a centre.
    void Ellipsoid(int32_t submesh, const engine::Vector3& center, const engine::Vector3& radii, int32_t segments,
                   int32_t rings);

    // Appends another builder's faces moved by a matrix (normals rotated), submesh by submesh.
    void Append(const MeshBuilder& other, const engine::Matrix4x4& transform);

    std::shared_ptr<engine::Mesh> ToMesh(std::string name) const;

private:
    int32_t AddVertex(const engine::Vector3& p, const engine::Vector3& n, const engine::Vector2& uv);

    std::vector<engine::Vector3> vertices_;
    std::vector<engine::Vector3> normals_;
    std::vector<engine::Vector2> uv_;
    std::vector<std::vector<int32_t>> submeshes_;
};

}  // namespace Content
