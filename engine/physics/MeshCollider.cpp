/*
 * Replaces a collider's mesh as a whole and reports each change through ShapeChanged. SetMesh runs
 * all its checks before it touches mesh_, and builds a new CollisionMesh because other holders may
 * share the old one.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

bool MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        Log::Errorf("MeshCollider triangle list has {} indices, not a multiple of 3; mesh not changed", triangles.size());
        return false;
    }
    for (int32_t i : triangles)
        if (i < 0 || size_t(i) >= vertices.size()) {
            Log::Errorf("MeshCollider triangle index {} is outside the {} vertices; mesh not changed", i, vertices.size());
            return false;
        }
    for (const Vector3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Log::Error("MeshCollider vertices must be finite; mesh not changed");
            return false;
        }
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = std::move(vertices);
    mesh->triangles = std::move(triangles);
    mesh_ = std::move(mesh);
    ShapeChanged();
    return true;
}

// Takes the mesh as given, without SetMesh's checks; null leaves the collider with no triangles.
void MeshCollider::SetSharedMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex_ == convex) return;
    convex_ = convex;
    ShapeChanged();
}

}  // namespace engine
