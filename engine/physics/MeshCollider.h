#pragma once
// Triangle mesh collider; hit on front faces only (clockwise seen from the front).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;  // three indices per triangle
};

class MeshCollider : public Collider {
public:
    ColliderKind Kind() const override { return ColliderKind::Mesh; }

    // Rejects (with an error, keeping the old mesh) index lists that are not whole
    // triangles or point outside the vertices.
    bool SetMesh(std::vector<Vector3> vertices, std::vector<int32_t> triangles);
    void SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh);
    const std::shared_ptr<const CollisionMesh>& SharedMesh() const { return mesh_; }
    int32_t TriangleCount() const { return mesh_ ? int32_t(mesh_->triangles.size() / 3) : 0; }

    // A convex mesh collides as the hull of its vertices, and may move with a dynamic body.
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);

private:
    std::shared_ptr<const CollisionMesh> mesh_;
    bool convex_ = false;
};

}  // namespace engine
