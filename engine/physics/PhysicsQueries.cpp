/*
 * Answers ray, sphere-sweep, overlap and closest-point questions about the colliders in a
 * PhysicsWorld. World-wide queries run in two stages: a gather step refreshes the bounds and lists
 * candidate objects from the Bullet broadphase, then their child colliders go through the filter
 * and a test against the shape itself. Box, sphere and capsule casts use helper functions in the
 * collider's own frame, while mesh casts go through Bullet. Result lists are sorted, so broadphase
 * order does not show in them. The candidate and result buffers are members reused from call to
 * call, so one query must finish before another starts on the same instance.
 */
#include "engine/physics/PhysicsQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeMath.h"

namespace engine::detail {

namespace {

// A ray or sweep that starts this close to a convex collider does not report it.
constexpr float kStartSkin = 0.001f;

// Bullet's ray callback leaves the inverse direction, the signs and the length for the derived
// class to fill in before the tree is walked, so the constructor does it.
struct RayGather : btBroadphaseRayCallback {
    std::vector<PhysicsObject*>& out;
    RayGather(const btVector3& from, const btVector3& to, std::vector<PhysicsObject*>& o) : out(o) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge inverse instead of a division by zero. A segment from
            // (0,0,0) to (0,0,5) gives dir (0,0,1), inverses (BT_LARGE_FLOAT, BT_LARGE_FLOAT, 1)
            // and a lambda_max of 5, the segment's length.
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Collision objects without a user pointer have no engine record and are passed over.
        if (auto* obj = static_cast<PhysicsObject*>(co->getUserPointer())) out.push_back(obj);
        return true;
    }
};

struct AabbGather : btBroadphaseAabbCallback {
    std::vector<PhysicsObject*>& out;
    explicit AabbGather(std::vector<PhysicsObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* obj = static_cast<PhysicsObject*>(co->getUserPointer())) out.push_back(obj);
        return true;
    }
};

// Lowering m_closestHitFraction makes Bullet drop anything farther, so the last hit reported is
// the nearest. CastChild uses the stored normal as a world normal without rotating it.
struct NearestRay : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = r.m_hitNormalLocal;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

// Face normal of a mesh triangle in world space.
btVector3 TriangleNormal(const ShapeData& s, const btTransform& xf, int triangle) {
    // An index outside the mesh gives a zero normal, whose dot product with any direction is 0, so
    // NearestSweep rejects that triangle. The result is not unit length because only its sign
    // against the sweep direction is used: edges (1,0,0) and (0,1,0) give (0,0,1), which a sweep
    // along (0,0,-1) meets from the front.
    if (triangle < 0 || size_t(triangle) * 3 + 2 >= s.indices.size()) return btVector3(0, 0, 0);
    const btVector3& a = s.vertices[size_t(s.indices[size_t(triangle) * 3])];
    const btVector3& b = s.vertices[size_t(s.indices[size_t(triangle) * 3 + 1])];
    const btVector3& c = s.vertices[size_t(s.indices[size_t(triangle) * 3 + 2])];
    return xf.getBasis() * (b - a).cross(c - a);
}

// shape, xf and dir must be set before the sweep, as the callback reads them for reported hits. A
// rejected back face returns the fraction unchanged, so triangles behind it can still be hit.
struct NearestSweep : btCollisionWorld::ConvexResultCallback {
    const ShapeData* shape = nullptr;
    const btTransform* xf = nullptr;
    btVector3 dir{0, 0, 0};
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    int triangle = -1;
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Triangle meshes are solid from the front only.
        if (!shape->convex && TriangleNormal(*shape, *xf, tri).dot(dir) >= 0) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = r.m_hitNormalLocal;
        point = r.m_hitPointLocal;
        triangle = tri;
        hit = true;
        return r.m_hitFraction;
    }
};

// With axis 1 and halfHeight 0.5, sign -1 gives (0,-0.5,0), the centre of the lower cap.
btVector3 CapsuleEnd(const ShapeData& s, float sign) {
    btVector3 e(0, 0, 0);
    e[s.axis] = s.halfHeight * sign;
    return e;
}

// Signed distance from a point (collider-local) to a convex collider; infinity for meshes.
float LocalSignedDistance(const ShapeData& s, const btVector3& p, const btVector3& world, const btTransform& xf) {
    // The same point arrives in both frames because the simple shapes measure it locally, while
    // the GJK solver wants the world point and the shape's pose. Values are negative inside; a
    // triangle mesh has no inside here, hence infinity.
    switch (s.kind) {
        case ColliderKind::Box: return BoxSignedDistance(p, s.halfExtents);
        case ColliderKind::Sphere: return p.length() - s.radius;
        case ColliderKind::Capsule:
            return (p - ClosestPointOnSegment(p, CapsuleEnd(s, -1), CapsuleEnd(s, 1))).length() - s.radius;
        case ColliderKind::Mesh: {
            if (!s.convex) return std::numeric_limits<float>::infinity();
            btGjkEpaSolver2::sResults res;
            return btGjkEpaSolver2::SignedDistance(world, 0, static_cast<const btConvexShape*>(s.shape.get()), xf,
                                                   res);
        }
        default: return std::numeric_limits<float>::infinity();
    }
}

bool ConvexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb) {
    btGjkEpaSolver2::sResults res;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    // GJK needs a starting direction, and two shapes with the same origin would supply a zero one.
    if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
    // The solver measures between the shapes without their margins, so the margins are added back.
    // A sphere is a point with its radius as margin: radii 1 and 0.5 with centres 1.4 apart
    // overlap because 1.4 <= 1.5. A false return means the cores already meet or the solver gave
    // up, and both count as overlap.
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, res)) return res.distance <= a->getMargin() + b->getMargin();
    return true;
}

// The query volume as a Bullet shape, on the caller's stack.
struct QueryVolume {
    // shape points at one of these members, so a copied QueryVolume would still refer to the
    // original. Build it in place and keep it alive while shape is in use.
    btBoxShape box{btVector3(1, 1, 1)};
    btCapsuleShape capsule{1, 1};
    btSphereShape sphere{1};
    const btConvexShape* shape = nullptr;
    btTransform xf;
    btVector3 aabbMin, aabbMax;

    explicit QueryVolume(const OverlapShape& q) {
        switch (q.type) {
            case OverlapShape::Type::Sphere:
                sphere = btSphereShape(q.radius);
                shape = &sphere;
                xf = btTransform(btQuaternion::getIdentity(), q.center);
                break;
            case OverlapShape::Type::Box:
                box = btBoxShape(q.halfExtents);
                // With a margin Bullet shrinks the core box, and adding the margin back in
                // ConvexOverlap would round the corners.
                box.setMargin(0);
                shape = &box;
                xf = btTransform(q.rotation, q.center);
                break;
            case OverlapShape::Type::Capsule: {
                btVector3 axis = q.p1 - q.p0;
                float len = axis.length();
                // Bullet's capsule lies along Y and takes the distance between cap centres, so it
                // must be turned onto p0-p1. For (0,0,0) to (2,0,0), len is 2, the cross product
                // is (0,0,-1) and the angle a quarter turn, which carries Y onto X; the centre
                // lands at (1,0,0). Coinciding ends keep the identity rotation, avoiding a
                // division by zero.
                capsule = btCapsuleShape(q.radius, len);
                shape = &capsule;
                btQuaternion rot = btQuaternion::getIdentity();
                if (len > 1e-6f) {
                    btVector3 up(0, 1, 0), a = axis / len;
                    btVector3 c = up.cross(a);
                    float dot = up.dot(a);
                    // The clamp stops rounding from pushing dot past 1, where acos gives NaN.
                    // Parallel directions have no usable cross product: pointing up needs no turn,
                    // pointing down takes the half turn about X below.
                    if (c.length2() > 1e-12f) rot = btQuaternion(c.normalized(), std::acos(std::clamp(dot, -1.0f, 1.0f)));
                    else if (dot < 0) rot = btQuaternion(btVector3(1, 0, 0), SIMD_PI);
                }
                xf = btTransform(rot, (q.p0 + q.p1) * 0.5f);
                break;
            }
        }
        shape->getAabb(xf, aabbMin, aabbMax);
    }
};

// The collider as an exact convex shape for overlap tests (boxes without rounded corners).
struct ColliderVolume {
    btBoxShape box{btVector3(1, 1, 1)};
    btSphereShape sphere{1};
    btCapsuleShape capsuleY{1, 1};
    btCapsuleShapeX capsuleX{1, 1};
    btCapsuleShapeZ capsuleZ{1, 1};
    const btConvexShape* shape = nullptr;

    explicit ColliderVolume(const ShapeData& s) {
        switch (s.kind) {
            case ColliderKind::Box:
                box = btBoxShape(s.halfExtents);
                box.setMargin(0);
                shape = &box;
                break;
            case ColliderKind::Sphere:
                sphere = btSphereShape(s.radius);
                shape = &sphere;
                break;
            case ColliderKind::Capsule:
                // A capsule type per axis lets the collider's pose be used unchanged. Bullet wants
                // the full distance between cap centres, so a halfHeight of 0.5 becomes 1.
                if (s.axis == 0) capsuleX = btCapsuleShapeX(s.radius, s.halfHeight * 2), shape = &capsuleX;
                else if (s.axis == 2) capsuleZ = btCapsuleShapeZ(s.radius, s.halfHeight * 2), shape = &capsuleZ;
                else capsuleY = btCapsuleShape(s.radius, s.halfHeight * 2), shape = &capsuleY;
                break;
            // The built shape is used as it is, so it must be convex; OverlapChild deals with
            // triangle meshes before getting here.
            default: shape = static_cast<const btConvexShape*>(s.shape.get()); break;
        }
    }
};

struct TriangleOverlap : btTriangleCallback {
    const btConvexShape* query;
    btTransform queryLocal;  // query pose in the mesh frame
    btVector3 sphereCenter;
    float sphereRadius = -1;  // >= 0: a sphere test by closest point
    bool hit = false;
    void processTriangle(btVector3* tri, int, int) override {
        // The callback cannot end Bullet's walk over the triangles, so once one has hit, the rest
        // return at once.
        if (hit) return;
        if (sphereRadius >= 0) {
            btVector3 c = ClosestPointOnTriangle(sphereCenter, tri[0], tri[1], tri[2]);
            hit = (c - sphereCenter).length2() <= sphereRadius * sphereRadius;
            return;
        }
        // The triangle's vertices are already in the mesh frame, so its pose is the identity and
        // only the query is moved, through queryLocal.
        btTriangleShape shape(tri[0], tri[1], tri[2]);
        shape.setMargin(0);
        hit = ConvexOverlap(query, queryLocal, &shape, btTransform::getIdentity());
    }
};

struct TriangleClosest : btTriangleCallback {
    btVector3 p;
    btVector3 best{0, 0, 0};
    float bestDist2 = std::numeric_limits<float>::infinity();
    void processTriangle(btVector3* tri, int, int) override {
        btVector3 c = ClosestPointOnTriangle(p, tri[0], tri[1], tri[2]);
        float d2 = (c - p).length2();
        // Squared distances order the same way and save a root per triangle. bestDist2 stays
        // infinite if no triangle is visited, which ClosestPoint checks for.
        if (d2 < bestDist2) {
            bestDist2 = d2;
            best = c;
        }
    }
};

}  // namespace

PhysicsQueries::PhysicsQueries(PhysicsWorld& world) : world_(world) {
    // Room for 256 entries up front; larger result sets still grow the buffers, which then keep
    // their capacity.
    objects_.reserve(256);
    hits_.reserve(256);
    found_.reserve(256);
}

void PhysicsQueries::GatherRay(const btVector3& from, const btVector3& to, float radius) {
    // Must precede the broadphase test, which would otherwise see stale bounds.
    world_.RefreshBounds();
    objects_.clear();
    RayGather cb(from, to, objects_);
    btVector3 r(radius, radius, radius);
    // The two corner vectors widen the broadphase boxes by the sweep radius, so a thin ray stands
    // in for the sphere's path.
    world_.Broadphase().rayTest(from, to, cb, -r, r);
}

void PhysicsQueries::GatherAabb(const btVector3& min, const btVector3& max) {
    world_.RefreshBounds();
    objects_.clear();
    AabbGather cb(objects_);
    world_.Broadphase().aabbTest(min, max, cb);
}

bool PhysicsQueries::Accept(const ColliderState& cs, const QueryFilter& f) const {
    if (!cs.Usable()) return false;
    const Collider* c = cs.collider;
    const int32_t layer = c->GetGameObject()->Layer();
    // Expects a layer from 0 to 31. A mask of 5, binary 101, admits layers 0 and 2; the default -1
    // turns into all ones and admits all 32.
    if (!((uint32_t(f.layerMask) >> layer) & 1u)) return false;
    if (c->IsTrigger() && !f.hitTriggers) return false;
    // The null guard matters: colliders without a body have a null cs.body too and would otherwise
    // all match an unset ignoreBody.
    if (f.ignoreBody && cs.body == f.ignoreBody) return false;
    if (f.collideWithLayer >= 0 && !world_.LayersCollide(f.collideWithLayer, layer)) return false;
    return true;
}

bool PhysicsQueries::CastChild(const ColliderState& cs, const btTransform& xf, const btVector3& origin,
                               const btVector3& dir, float radius, float maxDistance, float& t, btVector3& normal,
                               btVector3& point, int& triangle) {
    // dir must be unit length, since t and maxDistance are distances along it. The outputs mean
    // something only when the result is true, and triangle stays -1 except for hits on a triangle
    // mesh.
    const ShapeData& s = cs.shape;
    const btTransform inv = xf.inverse();
    const btVector3 o = inv * origin;
    // The basis is a pure rotation, so its transpose is its inverse; a direction takes no
    // translation.
    const btVector3 d = xf.getBasis().transpose() * dir;
    triangle = -1;
    // The sweep sphere counts as already touching when its centre is within its radius plus the
    // skin. For radius 0.5, a centre 0.5005 from the surface is skipped because the limit is
    // 0.501.
    if (s.convex && LocalSignedDistance(s, o, origin, xf) <= radius + kStartSkin) return false;
    btVector3 n;
    bool hit = false;
    switch (s.kind) {
        case ColliderKind::Box:
            hit = radius > 0 ? SphereSweepBox(o, d, radius, s.halfExtents, maxDistance, t, n)
                             : RayBox(o, d, s.halfExtents, maxDistance, t, n);
            break;
        // Sweeping a sphere equals casting a ray at a target grown by the sweep radius. From 4
        // away, a sweep of radius 0.5 at a sphere of radius 1 meets the grown radius 1.5 at t =
        // 2.5.
        case ColliderKind::Sphere: hit = RaySphere(o, d, btVector3(0, 0, 0), s.radius + radius, maxDistance, t, n); break;
        case ColliderKind::Capsule:
            hit = RayCapsule(o, d, CapsuleEnd(s, -1), CapsuleEnd(s, 1), s.radius + radius, maxDistance, t, n);
            break;
        case ColliderKind::Mesh: {
            // Bullet works in fractions of the segment: keep the segment to the collider's bounds.
            btVector3 mn, mx;
            s.shape->getAabb(xf, mn, mx);
            // The sweep centre can touch the mesh while still a radius outside its bounds; the
            // extra 0.01 keeps hits on the very edge, and gives flat meshes some thickness.
            btVector3 grow(radius + 0.01f, radius + 0.01f, radius + 0.01f);
            float te, tx;
            if (!RayAabbInterval(origin, dir, mn - grow, mx + grow, te, tx)) return false;
            // An origin inside the bounds gives a negative entry, so the segment then starts at
            // the origin. If the entry lies beyond maxDistance the interval is empty and nothing
            // can be hit.
            te = std::max(te, 0.0f);
            tx = std::min(tx, maxDistance);
            if (te > tx) return false;
            const btTransform from(btQuaternion::getIdentity(), origin + dir * te);
            const btTransform to(btQuaternion::getIdentity(), origin + dir * tx);
            auto* co = cs.owner->object.get();
            if (radius <= 0) {
                NearestRay cb;
                // Triangle meshes are hit by rays from the front only, matching the test in
                // NearestSweep.
                if (!s.convex) cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
                btCollisionWorld::rayTestSingle(from, to, co, s.shape.get(), xf, cb);
                if (!cb.hasHit()) return false;
                // Turns the fraction of the clipped segment back into a distance from the origin:
                // te = 10, tx = 14 and a fraction of 0.25 give t = 11.
                t = te + cb.m_closestHitFraction * (tx - te);
                normal = cb.normal.normalized();
                triangle = cb.triangle;
            } else {
                btSphereShape sphere(radius);
                NearestSweep cb;
                cb.shape = &s;
                cb.xf = &xf;
                cb.dir = dir;
                btCollisionWorld::objectQuerySingle(&sphere, from, to, co, s.shape.get(), xf, cb, 0);
                if (!cb.hit) return false;
                t = te + cb.m_closestHitFraction * (tx - te);
                normal = cb.normal.normalized();
                triangle = cb.triangle;
            }
            point = radius > 0 ? origin + dir * t - normal * radius : origin + dir * t;
            return true;
        }
        default: return false;
    }
    if (!hit) return false;
    normal = xf.getBasis() * n;
    // origin + dir * t is where the sphere's centre stops; stepping back along the normal by the
    // radius reaches the surface. In the case of radii 1 and 0.5, the centre stops 1.5 from the
    // collider's centre and the point lies at 1.
    point = origin + dir * t - normal * radius;
    return true;
}

void PhysicsQueries::FillHit(const ColliderState& cs, float t, const btVector3& normal, const btVector3& point,
                             int triangle, RaycastHit& out) const {
    // Triggers riding on a body also have cs.body set, so their hits report that body and its
    // Transform rather than their own.
    Rigidbody* rb = cs.body ? cs.body->rigidbody : nullptr;
    out.point = Vector3(point.x(), point.y(), point.z());
    out.normal = Vector3(normal.x(), normal.y(), normal.z());
    out.distance = t;
    out.triangleIndex = triangle;
    out.collider = Handle<Collider>(cs.collider);
    out.rigidbody = Handle<Rigidbody>(rb);
    out.transform = Handle<Transform>(rb ? rb->GetTransform() : cs.collider->GetTransform());
    out.isTrigger = cs.collider->IsTrigger();
}

bool PhysicsQueries::CastNearest(const btVector3& origin, const btVector3& dir, float radius, float maxDistance,
                                 const QueryFilter& filter, RaycastHit* hit) {
    GatherRay(origin, origin + dir * maxDistance, radius);
    const ColliderState* best = nullptr;
    float bestT = 0;
    btVector3 bestN, bestP;
    int bestTri = -1;
    for (PhysicsObject* obj : objects_) {
        for (ColliderState* cs : obj->children) {
            if (!Accept(*cs, filter)) continue;
            float t;
            btVector3 n, p;
            int tri;
            if (!CastChild(*cs, world_.ChildWorldTransform(*cs), origin, dir, radius, maxDistance, t, n, p, tri)) continue;
            // On equal distances the lower Sequence wins, which keeps the answer independent of
            // the order of candidates.
            if (best && (t > bestT || (t == bestT && cs->collider->Sequence() > best->collider->Sequence()))) continue;
            best = cs;
            bestT = t;
            bestN = n;
            bestP = p;
            bestTri = tri;
        }
    }
    if (!best) return false;
    // A null hit asks only whether anything was struck.
    if (hit) FillHit(*best, bestT, bestN, bestP, bestTri, *hit);
    return true;
}

int32_t PhysicsQueries::CastAll(const btVector3& origin, const btVector3& dir, float radius, float maxDistance,
                                const QueryFilter& filter, std::span<RaycastHit> out, std::vector<RaycastHit>* all) {
    GatherRay(origin, origin + dir * maxDistance, radius);
    hits_.clear();
    for (PhysicsObject* obj : objects_) {
        for (ColliderState* cs : obj->children) {
            if (!Accept(*cs, filter)) continue;
            float t;
            btVector3 n, p;
            int tri;
            if (!CastChild(*cs, world_.ChildWorldTransform(*cs), origin, dir, radius, maxDistance, t, n, p, tri)) continue;
            hits_.emplace_back();
            FillHit(*cs, t, n, p, tri, hits_.back().hit);
            hits_.back().sequence = cs->collider->Sequence();
        }
    }
    std::sort(hits_.begin(), hits_.end(), [](const Hit& a, const Hit& b) {
        return a.hit.distance < b.hit.distance || (a.hit.distance == b.hit.distance && a.sequence < b.sequence);
    });
    int32_t written = 0;
    for (const Hit& h : hits_) {
        // Sorting came first, so a short span keeps the nearest hits: 5 hits and room for 3 write
        // the nearest 3 and return 3. With all set, the 5 are appended to whatever it held and 5
        // is returned.
        if (size_t(written) < out.size()) out[size_t(written++)] = h.hit;
        if (all) all->push_back(h.hit);
    }
    return all ? int32_t(hits_.size()) : written;
}

bool PhysicsQueries::OverlapChild(const ColliderState& cs, const btTransform& xf, const OverlapShape& q) {
    const ShapeData& s = cs.shape;
    if (q.type == OverlapShape::Type::Sphere) {
        const btVector3 p = xf.inverse() * q.center;
        switch (s.kind) {
            case ColliderKind::Box:
            case ColliderKind::Sphere:
            case ColliderKind::Capsule: return LocalSignedDistance(s, p, q.center, xf) <= q.radius;
            case ColliderKind::Mesh:
                // A triangle mesh leaves the switch instead and goes to the per-triangle test
                // below.
                if (s.convex) return LocalSignedDistance(s, p, q.center, xf) <= q.radius;
                break;
            default: return false;
        }
    }
    QueryVolume volume(q);
    if (s.kind == ColliderKind::Mesh && !s.convex) {
        auto* mesh = static_cast<const btBvhTriangleMeshShape*>(s.shape.get());
        TriangleOverlap cb;
        cb.query = volume.shape;
        // Moves the query into the mesh frame so the triangles can be used where they are. Only
        // the surface counts: a volume wholly inside a closed mesh touches no triangle and does
        // not overlap.
        cb.queryLocal = xf.inverse() * volume.xf;
        if (q.type == OverlapShape::Type::Sphere) {
            cb.sphereCenter = cb.queryLocal.getOrigin();
            cb.sphereRadius = q.radius;
        }
        btVector3 mn, mx;
        // The bounds are taken again in the mesh frame, because the walk compares them with
        // untransformed triangles.
        volume.shape->getAabb(cb.queryLocal, mn, mx);
        mesh->processAllTriangles(&cb, mn, mx);
        return cb.hit;
    }
    ColliderVolume collider(s);
    if (!collider.shape) return false;
    return ConvexOverlap(volume.shape, volume.xf, collider.shape, xf);
}

int32_t PhysicsQueries::Overlap(const OverlapShape& q, const QueryFilter& filter, std::span<Collider*> out,
                                std::vector<Collider*>* all, bool any) {
    btVector3 mn, mx;
    {
        // Needed only for its bounds here; OverlapChild builds its own volume when it needs one.
        QueryVolume volume(q);
        mn = volume.aabbMin;
        mx = volume.aabbMax;
    }
    GatherAabb(mn, mx);
    found_.clear();
    for (PhysicsObject* obj : objects_) {
        for (ColliderState* cs : obj->children) {
            if (!Accept(*cs, filter)) continue;
            const btTransform xf = world_.ChildWorldTransform(*cs);
            btVector3 cmn, cmx;
            cs->shape.shape->getAabb(xf, cmn, cmx);
            // The broadphase box covers a body's whole compound, so this drops children that are
            // far from the query before the costlier test. Bounds that merely touch pass.
            if (cmn.x() > mx.x() || cmx.x() < mn.x() || cmn.y() > mx.y() || cmx.y() < mn.y() || cmn.z() > mx.z() ||
                cmx.z() < mn.z())
                continue;
            if (!OverlapChild(*cs, xf, q)) continue;
            // Leaves before anything is written to out or all, so only the returned 1 carries the
            // answer.
            if (any) return 1;
            found_.push_back({cs, cs->collider->Sequence()});
        }
    }
    std::sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.sequence < b.sequence; });
    int32_t written = 0;
    for (const Found& f : found_) {
        if (size_t(written) < out.size()) out[size_t(written++)] = f.cs->collider;
        if (all) all->push_back(f.cs->collider);
    }
    return all ? int32_t(found_.size()) : written;
}

bool PhysicsQueries::CastCollider(const ColliderState& cs, const btVector3& origin, const btVector3& dir, float radius,
                                  float maxDistance, RaycastHit& hit) {
    // No filter applies here, so layers and triggers are not checked. The owner is required
    // because a mesh cast reads its collision object.
    if (!cs.Usable() || !cs.owner) return false;
    float t;
    btVector3 n, p;
    int tri;
    if (!CastChild(cs, world_.ChildWorldTransform(cs), origin, dir, radius, maxDistance, t, n, p, tri)) return false;
    FillHit(cs, t, n, p, tri, hit);
    return true;
}

btVector3 PhysicsQueries::ClosestPoint(const ColliderState& cs, const btVector3& point) {
    if (!cs.Usable() || !cs.owner) return point;
    const btTransform xf = world_.ChildWorldTransform(cs);
    const ShapeData& s = cs.shape;
    const btVector3 p = xf.inverse() * point;
    switch (s.kind) {
        case ColliderKind::Box: return xf * ClosestPointOnBox(p, s.halfExtents);
        case ColliderKind::Sphere: {
            float len = p.length();
            // A point inside is returned as it came, which also keeps len above zero in the
            // division. For radius 2 and p = (0,0,8), the factor 0.25 gives (0,0,2).
            return len <= s.radius ? point : xf * (p * (s.radius / len));
        }
        case ColliderKind::Capsule: {
            btVector3 c = ClosestPointOnSegment(p, CapsuleEnd(s, -1), CapsuleEnd(s, 1));
            btVector3 off = p - c;
            float len = off.length();
            return len <= s.radius ? point : xf * (c + off * (s.radius / len));
        }
        case ColliderKind::Mesh: {
            if (s.convex) {
                btGjkEpaSolver2::sResults res;
                float d = btGjkEpaSolver2::SignedDistance(point, 0, static_cast<const btConvexShape*>(s.shape.get()),
                                                          xf, res);
                // The witness point is already in world space, so xf is not applied to it.
                return d <= 0 ? point : res.witnesses[0];
            }
            TriangleClosest cb;
            cb.p = p;
            btVector3 mn, mx;
            // Passing the whole mesh's bounds makes the walk visit all its triangles, so the cost
            // grows with their number.
            s.shape->getAabb(btTransform::getIdentity(), mn, mx);
            static_cast<const btBvhTriangleMeshShape*>(s.shape.get())->processAllTriangles(&cb, mn, mx);
            return cb.bestDist2 < std::numeric_limits<float>::infinity() ? xf * cb.best : point;
        }
        default: return point;
    }
}

}  // namespace engine::detail
