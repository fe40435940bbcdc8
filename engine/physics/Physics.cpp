/*
 * Forwards static physics calls to the world that PhysicsWorld::Current returns and keeps no state
 * of its own. Rays, line casts and sphere casts meet in Cast or CastMany, which check the
 * arguments, make the direction a unit vector, push pending poses and then ask the world's
 * Queries. Overlap and Check calls first build an OverlapShape and meet in OverlapMany. With no
 * world running, a query whose arguments pass the checks logs an error and finds nothing, while
 * the getters answer with fixed defaults.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"

namespace engine {

using detail::OverlapShape;
using detail::PhysicsWorld;
using detail::QueryFilter;
using detail::ToBt;

namespace {

// The world is looked up on each call and not cached, so callers must test for null. The what text
// lands after "Physics." in the log; getters call PhysicsWorld::Current themselves and so stay
// silent when there is no world.
PhysicsWorld* World(const char* what) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) Log::Error(fmt::format("Physics.{}: no physics world is running", what));
    return w;
}

// Live world with poses pushed, or null.
PhysicsWorld* Synced(const char* what) {
    PhysicsWorld* w = World(what);
    // Without this, a query would see colliders where they stood before the latest Transform
    // changes.
    if (w) w->Sync();
    return w;
}

// Collide turns triggers on whatever the world says, UseGlobal takes the world's setting, and any
// other value leaves triggers out.
QueryFilter Filter(const PhysicsWorld& w, int32_t mask, QueryTriggerInteraction qti) {
    QueryFilter f;
    f.layerMask = mask;
    f.hitTriggers = qti == QueryTriggerInteraction::Collide ||
                    (qti == QueryTriggerInteraction::UseGlobal && w.QueriesHitTriggers());
    return f;
}

// A unit direction and a usable length, or false when the query can hit nothing.
bool Prepare(const Vector3& origin, const Vector3& direction, float& maxDistance, btVector3& dir) {
    // Bad origins, directions and lengths are dropped here without a log entry, unlike a bad
    // radius.
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return false;
    const float len = direction.Magnitude();
    // Written as a negated comparison so that a NaN length fails too. This is also where a
    // Linecast with equal ends stops, since its direction has length zero.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    // Zero passes; only NaN and negative lengths are refused. NaN needs its own test because
    // comparing it with 0 is false.
    if (std::isnan(maxDistance) || maxDistance < 0) return false;
    // The default of infinity becomes 100,000 here, so the world always gets a finite sweep
    // length.
    maxDistance = std::min(maxDistance, Physics::kMaxQueryDistance);
    // Since the direction is made unit length, maxDistance is a distance and not a multiple of the
    // direction: (0, 0, 5) with maxDistance 10 reaches 10 units, not 50.
    dir = ToBt(direction / len);
    return true;
}

// Zero is valid and makes a sphere cast the same as a ray. NaN and infinity fail isfinite, and the
// sign test rejects negatives.
bool ValidRadius(float r, const char* what) {
    if (std::isfinite(r) && r >= 0) return true;
    Log::Error(fmt::format("Physics.{}: radius must be zero or positive, got {}", what, r));
    return false;
}

// Nearest-hit path shared by Raycast, Linecast and SphereCast; rays pass radius 0. A null hit
// means the caller only wants yes or no. Arguments are checked before the world is fetched, so a
// query that can hit nothing costs no sync.
bool Cast(const char* what, const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
          float maxDistance, int32_t mask, QueryTriggerInteraction qti) {
    if (!ValidRadius(radius, what)) return false;
    btVector3 dir;
    if (!Prepare(origin, direction, maxDistance, dir)) return false;
    PhysicsWorld* w = Synced(what);
    if (!w) return false;
    return w->Queries().CastNearest(ToBt(origin), dir, radius, maxDistance, Filter(*w, mask, qti), hit);
}

// Collecting path for the All and NonAlloc casts. Callers fill one output only: either an empty
// span with a vector, or the caller's buffer with a null vector. Returns 0 for refused arguments
// or a missing world, leaving both outputs untouched.
int32_t CastMany(const char* what, const Vector3& origin, float radius, const Vector3& direction,
                 std::span<RaycastHit> out, std::vector<RaycastHit>* all, float maxDistance, int32_t mask,
                 QueryTriggerInteraction qti) {
    if (!ValidRadius(radius, what)) return 0;
    btVector3 dir;
    if (!Prepare(origin, direction, maxDistance, dir)) return 0;
    PhysicsWorld* w = Synced(what);
    if (!w) return 0;
    return w->Queries().CastAll(ToBt(origin), dir, radius, maxDistance, Filter(*w, mask, qti), out, all);
}

// Shared by the Overlap and Check calls. The Check calls set any and pass neither a buffer nor a
// vector, because they only test whether the count is above zero. The radius must already have
// been checked by the caller.
int32_t OverlapMany(const char* what, const OverlapShape& shape, std::span<Collider*> out,
                    std::vector<Collider*>* all, bool any, int32_t mask, QueryTriggerInteraction qti) {
    PhysicsWorld* w = Synced(what);
    if (!w) return 0;
    return w->Queries().Overlap(shape, Filter(*w, mask, qti), out, all, any);
}

OverlapShape Sphere(const Vector3& c, float r) {
    OverlapShape s;
    s.type = OverlapShape::Type::Sphere;
    s.center = ToBt(c);
    s.radius = r;
    return s;
}

// Builds a box around c from half sizes, so half extents of (1, 2, 3) describe a box of 2 by 4 by
// 6.
OverlapShape Box(const Vector3& c, const Vector3& he, const Quaternion& q) {
    OverlapShape s;
    s.type = OverlapShape::Type::Box;
    s.center = ToBt(c);
    // Negative half extents are read as their size: (-1, 2, 3) gives the same box as (1, 2, 3).
    s.halfExtents = btVector3(std::fabs(he.x), std::fabs(he.y), std::fabs(he.z));
    // A rotation needs a unit quaternion, and callers may pass one that has drifted or was scaled.
    s.rotation = ToBt(Quaternion::Normalize(q));
    return s;
}

// A capsule is given by two points and a radius in place of a center and rotation, so those fields
// keep the values OverlapShape starts with.
OverlapShape Capsule(const Vector3& a, const Vector3& b, float r) {
    OverlapShape s;
    s.type = OverlapShape::Type::Capsule;
    s.p0 = ToBt(a);
    s.p1 = ToBt(b);
    s.radius = r;
    return s;
}

}  // namespace

// Answers without a world as well, with 9.81 downwards along y.
Vector3 Physics::Gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->Gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) {
    // Refused before the world is fetched, so the previous gravity stays in force. One NaN or
    // infinite component is enough to reject the whole vector.
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::Errorf("Physics.gravity must be finite, got {}", g.ToString());
        return;
    }
    if (PhysicsWorld* w = World("gravity")) w->SetGravity(g);
}

// Reports true when no world is running.
bool Physics::QueriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->QueriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = World("queriesHitTriggers")) w->SetQueriesHitTriggers(hit);
}

float Physics::BounceThreshold() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->BounceThreshold() : 2.0f;
}

void Physics::SetBounceThreshold(float speed) {
    if (PhysicsWorld* w = World("bounceThreshold")) w->SetBounceThreshold(speed);
}

void Physics::IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore) {
    // Layers index the bits of a 32-bit mask, so 0 and 31 are the outermost valid values. A bad
    // index changes nothing.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Errorf("IgnoreLayerCollision: layers must be 0..31, got {} and {}", layer1, layer2);
        return;
    }
    if (PhysicsWorld* w = World("IgnoreLayerCollision")) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int32_t layer1, int32_t layer2) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Errorf("GetIgnoreLayerCollision: layers must be 0..31, got {} and {}", layer1, layer2);
        return false;
    }
    PhysicsWorld* w = PhysicsWorld::Current();
    // The world stores whether layers collide, hence the negation. Without a world the answer is
    // false, meaning not ignored.
    return w && !w->LayersCollide(layer1, layer2);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    // Both pointers are dereferenced below, and a collider cannot form a pair with itself.
    if (!a || !b || a == b) {
        Log::Error("IgnoreCollision needs two different colliders");
        return;
    }
    if (PhysicsWorld* w = World("IgnoreCollision")) w->IgnoreCollision(*a, *b, ignore);
}

bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Null colliders or a missing world give false without logging, in contrast to the setter.
    return w && a && b && w->IsIgnored(*a, *b);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = World("SyncTransforms")) w->Sync();
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int32_t layerMask, QTI qti) {
    return Cast("Raycast", origin, 0.0f, direction, nullptr, maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int32_t layerMask, QTI qti) {
    return Cast("Raycast", origin, 0.0f, direction, &hit, maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int32_t layerMask, QTI qti) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, qti);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask, QTI qti) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, qti);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int32_t layerMask, QTI qti) {
    // Stays empty when the arguments are refused, no world runs or nothing is hit; the return
    // value alone does not tell these apart.
    std::vector<RaycastHit> all;
    CastMany("RaycastAll", origin, 0.0f, direction, {}, &all, maxDistance, layerMask, qti);
    return all;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask, QTI qti) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, qti);
}

// The span's size is the capacity, and the return value says how many leading entries are valid.
// Entries past that count must not be read as hits.
int32_t Physics::RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                                 float maxDistance, int32_t layerMask, QTI qti) {
    return CastMany("RaycastNonAlloc", origin, 0.0f, direction, results, nullptr, maxDistance, layerMask, qti);
}

int32_t Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int32_t layerMask,
                                 QTI qti) {
    return RaycastNonAlloc(ray.origin, ray.direction, results, maxDistance, layerMask, qti);
}

// The direction is the unscaled difference of the ends and its length is the reach. From (0, 0, 0)
// to (3, 4, 0) the cast runs along (0.6, 0.8, 0) for 5 units. The 100,000 clamp applies here too.
bool Physics::Linecast(const Vector3& start, const Vector3& end, int32_t layerMask, QTI qti) {
    return Cast("Linecast", start, 0.0f, end - start, nullptr, (end - start).Magnitude(), layerMask, qti);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int32_t layerMask, QTI qti) {
    return Cast("Linecast", start, 0.0f, end - start, &hit, (end - start).Magnitude(), layerMask, qti);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int32_t layerMask, QTI qti) {
    return Cast("SphereCast", origin, radius, direction, &hit, maxDistance, layerMask, qti);
}

bool Physics::SphereCast(const Ray& ray, float radius, float maxDistance, int32_t layerMask, QTI qti) {
    return Cast("SphereCast", ray.origin, radius, ray.direction, nullptr, maxDistance, layerMask, qti);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int32_t layerMask,
                         QTI qti) {
    return Cast("SphereCast", ray.origin, radius, ray.direction, &hit, maxDistance, layerMask, qti);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int32_t layerMask, QTI qti) {
    std::vector<RaycastHit> all;
    CastMany("SphereCastAll", origin, radius, direction, {}, &all, maxDistance, layerMask, qti);
    return all;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, int32_t layerMask,
                                               QTI qti) {
    return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, qti);
}

int32_t Physics::SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                    std::span<RaycastHit> results, float maxDistance, int32_t layerMask, QTI qti) {
    return CastMany("SphereCastNonAlloc", origin, radius, direction, results, nullptr, maxDistance, layerMask, qti);
}

int32_t Physics::SphereCastNonAlloc(const Ray& ray, float radius, std::span<RaycastHit> results, float maxDistance,
                                    int32_t layerMask, QTI qti) {
    return SphereCastNonAlloc(ray.origin, radius, ray.direction, results, maxDistance, layerMask, qti);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int32_t layerMask, QTI qti) {
    std::vector<Collider*> all;
    // A bad radius is logged and skips the query, so the caller gets an empty vector.
    if (ValidRadius(radius, "OverlapSphere"))
        OverlapMany("OverlapSphere", Sphere(position, radius), {}, &all, false, layerMask, qti);
    return all;
}

int32_t Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                       int32_t layerMask, QTI qti) {
    if (!ValidRadius(radius, "OverlapSphereNonAlloc")) return 0;
    return OverlapMany("OverlapSphereNonAlloc", Sphere(position, radius), results, nullptr, false, layerMask, qti);
}

// There is no radius to check for a box; Box itself straightens out negative sizes and
// unnormalised rotations.
std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int32_t layerMask, QTI qti) {
    std::vector<Collider*> all;
    OverlapMany("OverlapBox", Box(center, halfExtents, orientation), {}, &all, false, layerMask, qti);
    return all;
}

int32_t Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                    const Quaternion& orientation, int32_t layerMask, QTI qti) {
    return OverlapMany("OverlapBoxNonAlloc", Box(center, halfExtents, orientation), results, nullptr, false, layerMask,
                       qti);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                               int32_t layerMask, QTI qti) {
    std::vector<Collider*> all;
    if (ValidRadius(radius, "OverlapCapsule"))
        OverlapMany("OverlapCapsule", Capsule(point0, point1, radius), {}, &all, false, layerMask, qti);
    return all;
}

int32_t Physics::OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                        std::span<Collider*> results, int32_t layerMask, QTI qti) {
    if (!ValidRadius(radius, "OverlapCapsuleNonAlloc")) return 0;
    return OverlapMany("OverlapCapsuleNonAlloc", Capsule(point0, point1, radius), results, nullptr, false, layerMask,
                       qti);
}

// Sets the any flag and passes no output, so just the count's being above zero matters. A refused
// radius or a missing world reads as not touching.
bool Physics::CheckSphere(const Vector3& position, float radius, int32_t layerMask, QTI qti) {
    if (!ValidRadius(radius, "CheckSphere")) return false;
    return OverlapMany("CheckSphere", Sphere(position, radius), {}, nullptr, true, layerMask, qti) > 0;
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       int32_t layerMask, QTI qti) {
    return OverlapMany("CheckBox", Box(center, halfExtents, orientation), {}, nullptr, true, layerMask, qti) > 0;
}

bool Physics::CheckCapsule(const Vector3& start, const Vector3& end, float radius, int32_t layerMask, QTI qti) {
    if (!ValidRadius(radius, "CheckCapsule")) return false;
    return OverlapMany("CheckCapsule", Capsule(start, end, radius), {}, nullptr, true, layerMask, qti) > 0;
}

}  // namespace engine
