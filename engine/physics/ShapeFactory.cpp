/*
 * Turns a collider and a scale into a Bullet collision shape plus the scaled dimensions that
 * describe it. BuildShape clears the record, turns away scales and sizes it cannot build from,
 * then fills the fields its collider kind needs; a refused collider keeps a null shape and a
 * reason in refused. Scale is baked into the sizes, so a new scale needs a new build. ShapeVolume
 * reads the same record and therefore has to run after a successful build.
 */
#include "engine/physics/ShapeFactory.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine::detail {

namespace {
// Smallest half extent or radius handed to Bullet, so thin boxes and tiny spheres keep some
// thickness.
constexpr float kMinExtent = 1e-4f;
constexpr float kHullMargin = 0.004f;

btVector3 Scaled(const Vector3& v, const Vector3& s) { return btVector3(v.x * s.x, v.y * s.y, v.z * s.z); }
float AbsMax(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
// A box or hull needs extent along at least two axes; a thin one is still a surface.
bool Flat2D(const btVector3& extent) {
    return int(extent.x() > 0.0f) + int(extent.y() > 0.0f) + int(extent.z() > 0.0f) < 2;
}
}  // namespace

void BuildShape(const Collider& collider, const Vector3& scale, bool forceConvex, ShapeData& out) {
    // The shape goes first: a triangle mesh shape points at meshInterface, which points at the
    // vertex and index arrays.
    out.shape.reset();
    out.meshInterface.reset();
    out.vertices.clear();
    out.indices.clear();
    out.kind = collider.Kind();
    out.scale = scale;
    out.convex = true;
    out.refused = nullptr;
    if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z)) {
        out.refused = "its scale is not finite";
        return;
    }
    switch (collider.Kind()) {
        case ColliderKind::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            btVector3 he = Scaled(box.Size(), scale).absolute() * 0.5f;
            // Tested before the clamp below, which would make every axis positive. Size (1, 0, 1)
            // at unit scale passes and ends with half extents (0.5, 0.0001, 0.5); size (1, 0, 0)
            // is refused.
            if (Flat2D(he)) {
                out.refused = "its size is zero along two or more axes";
                break;
            }
            he.setMax(btVector3(kMinExtent, kMinExtent, kMinExtent));
            out.halfExtents = he;
            out.center = Scaled(box.Center(), scale);
            auto shape = std::make_unique<btBoxShape>(he);
            // Bullet keeps the margin inside the box; small boxes need a smaller one.
            shape->setMargin(std::min(0.04f, 0.2f * he[he.minAxis()]));
            out.shape = std::move(shape);
            break;
        }
        case ColliderKind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            // A sphere cannot stretch, so the largest absolute scale wins: radius 0.5 under scale
            // (1, -3, 2) becomes 1.5.
            const float scaled = sphere.Radius() * std::max(AbsMax(scale.x, scale.y), std::fabs(scale.z));
            if (!(scaled > 0.0f)) {
                out.refused = "its radius is zero";
                break;
            }
            float r = std::max(scaled, kMinExtent);
            out.radius = r;
            out.center = Scaled(sphere.Center(), scale);
            out.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(collider);
            const int axis = std::clamp(cap.Direction(), 0, 2);
            const float s[3] = {scale.x, scale.y, scale.z};
            // The radius follows the larger scale of the two axes across the capsule; the height
            // follows only the scale along it.
            const float rs = AbsMax(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            if (!(cap.Radius() * rs > 0.0f)) {
                out.refused = "its radius is zero";
                break;
            }
            const float r = std::max(cap.Radius() * rs, kMinExtent);
            const float height = cap.Height() * std::fabs(s[axis]);
            // Height includes both round caps, while Bullet wants the length between them. Height
            // 2 with radius 0.5 gives 1; height 1 or less gives 0, which leaves a sphere.
            const float cylinder = std::max(height - 2 * r, 0.0f);
            out.radius = r;
            out.halfHeight = cylinder * 0.5f;
            out.axis = axis;
            out.center = Scaled(cap.Center(), scale);
            if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ColliderKind::Mesh: {
            const auto& mc = static_cast<const MeshCollider&>(collider);
            out.center = btVector3(0, 0, 0);
            const auto& mesh = mc.SharedMesh();
            if (!mesh || mesh->vertices.empty()) {
                out.refused = "its mesh is empty";
                break;
            }
            out.vertices.reserve(mesh->vertices.size());
            for (const Vector3& v : mesh->vertices) out.vertices.push_back(Scaled(v, scale));
            out.convex = mc.Convex() || forceConvex;
            if (out.convex) {
                btVector3 lo = out.vertices[0], hi = out.vertices[0];
                for (const btVector3& v : out.vertices) {
                    lo.setMin(v);
                    hi.setMax(v);
                }
                if (Flat2D(hi - lo)) {
                    out.refused = "its vertices span no area";
                    out.vertices.clear();
                    break;
                }
                // Bullet copies these points, so the hull does not depend on out.vertices
                // afterwards. The stride is a whole btVector3, which carries a fourth float.
                auto hull = std::make_unique<btConvexHullShape>(out.vertices[0].m_floats, int(out.vertices.size()),
                                                                int(sizeof(btVector3)));
                hull->optimizeConvexHull();
                hull->setMargin(kHullMargin);
                out.shape = std::move(hull);
                break;
            }
            if (mesh->triangles.size() < 3) {
                out.refused = "its mesh has no triangles";
                out.vertices.clear();
                break;
            }
            out.indices.assign(mesh->triangles.begin(), mesh->triangles.end());
            // Bullet keeps pointers to both arrays instead of copying them, so neither may be
            // resized or freed while the shape lives. The division drops a partial triangle: 7
            // indices make 2 triangles.
            out.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                int(out.indices.size() / 3), out.indices.data(), int(3 * sizeof(int)), int(out.vertices.size()),
                out.vertices[0].m_floats, int(sizeof(btVector3)));
            out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), true, true);
            break;
        }
        // A wheel gets no shape but is not refused either, so callers can meet a null shape with a
        // null reason.
        case ColliderKind::Wheel: break;
    }
}

float ShapeVolume(const ShapeData& s) {
    switch (s.kind) {
        case ColliderKind::Box: return 8.0f * s.halfExtents.x() * s.halfExtents.y() * s.halfExtents.z();
        case ColliderKind::Sphere: return 4.0f / 3.0f * SIMD_PI * s.radius * s.radius * s.radius;
        case ColliderKind::Capsule:
            // Cylinder plus two caps that together make one full sphere: radius 0.5 and half
            // height 0.5 give about 0.785 + 0.524 = 1.309.
            return SIMD_PI * s.radius * s.radius * (2 * s.halfHeight) + 4.0f / 3.0f * SIMD_PI * s.radius * s.radius * s.radius;
        case ColliderKind::Mesh: {
            if (!s.shape) return 0;
            btVector3 mn, mx;
            // A mesh counts as its bounding box, which overstates any form that does not fill it;
            // the floor keeps the result positive.
            s.shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 e = mx - mn;
            return std::max(e.x() * e.y() * e.z(), 1e-9f);
        }
        default: return 0;
    }
}

}  // namespace engine::detail
