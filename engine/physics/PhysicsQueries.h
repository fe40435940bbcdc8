#pragma once
// Ray, sweep and overlap queries over the world's colliders, with reusable buffers so that
// the non-allocating forms stay off the heap.
#include <cstdint>
#include <span>
#include <vector>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/physics/RaycastHit.h"

namespace engine {
class Collider;
}

namespace engine::detail {

class PhysicsWorld;
struct ColliderState;
struct PhysicsObject;

struct QueryFilter {
    int32_t layerMask = -1;
    bool hitTriggers = true;
    const PhysicsObject* ignoreBody = nullptr;  // skips the colliders riding on this body
    int32_t collideWithLayer = -1;              // also applies the layer matrix against it
};

struct OverlapShape {
    enum class Type { Sphere, Box, Capsule } type = Type::Sphere;
    btVector3 center{0, 0, 0};
    btVector3 halfExtents{0, 0, 0};
    btQuaternion rotation = btQuaternion::getIdentity();
    btVector3 p0{0, 0, 0}, p1{0, 0, 0};
    float radius = 0.0f;
};

class PhysicsQueries {
public:
    explicit PhysicsQueries(PhysicsWorld& world);

    // Nearest hit of a ray (radius 0) or sphere sweep.
    bool CastNearest(const btVector3& origin, const btVector3& dir, float radius, float maxDistance,
                     const QueryFilter& filter, RaycastHit* hit);
    // Every hit, sorted; written into out (returns the count written) and/or appended to all.
    int32_t CastAll(const btVector3& origin, const btVector3& dir, float radius, float maxDistance,
                    const QueryFilter& filter, std::span<RaycastHit> out, std::vector<RaycastHit>* all);
    // Colliders overlapping the shape in creation order; stops at the first when any is set.
    int32_t Overlap(const OverlapShape& shape, const QueryFilter& filter, std::span<Collider*> out,
                    std::vector<Collider*>* all, bool any);

    // Single-collider forms.
    bool CastCollider(const ColliderState& cs, const btVector3& origin, const btVector3& dir, float radius,
                      float maxDistance, RaycastHit& hit);
    btVector3 ClosestPoint(const ColliderState& cs, const btVector3& point);

private:
    struct Hit {
        RaycastHit hit;
        uint64_t sequence;
    };
    struct Found {
        ColliderState* cs;
        uint64_t sequence;
    };
    void GatherRay(const btVector3& from, const btVector3& to, float radius);
    void GatherAabb(const btVector3& min, const btVector3& max);
    bool Accept(const ColliderState& cs, const QueryFilter& filter) const;
    bool CastChild(const ColliderState& cs, const btTransform& xf, const btVector3& origin, const btVector3& dir,
                   float radius, float maxDistance, float& t, btVector3& normal, btVector3& point, int& triangle);
    bool OverlapChild(const ColliderState& cs, const btTransform& xf, const OverlapShape& shape);
    void FillHit(const ColliderState& cs, float t, const btVector3& normal, const btVector3& point, int triangle,
                 RaycastHit& out) const;

    PhysicsWorld& world_;
    std::vector<PhysicsObject*> objects_;
    std::vector<Hit> hits_;
    std::vector<Found> found_;
};

}  // namespace engine::detail
