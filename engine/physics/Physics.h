/*
 * Declares physics settings and queries as static functions, so no Physics object is needed and
 * each call acts on the world running at that moment. Queries come as single-hit, all-hits and
 * caller-buffer forms, and the Ray overloads unpack the ray into origin and direction. Default
 * masks differ by family: casts and Check calls start from kDefaultRaycastLayers, while Overlap
 * calls start from kAllLayers. The same sphere can therefore be reported by OverlapSphere and
 * missed by CheckSphere unless a mask is passed.
 */
#pragma once
// Static facade of the physics world: gravity, the layer collision matrix and the queries.
// Rays and sweeps skip a convex collider they start inside or within 1 mm of, hit mesh
// colliders on front faces only, find nothing along a zero direction and clamp an infinite
// length to 100,000 m. All-hits and non-allocating results are sorted by distance (ties by
// collider creation order); overlaps come in collider creation order; a non-allocating query
// writes the first results into the caller's buffer and returns how many it wrote.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// A forward declaration is enough because the header only handles pointers to colliders; code that
// looks inside one must include Collider.h.
class Collider;

class Physics {
public:
    // Default reach of the casts. It is a marker for no limit and is cut to kMaxQueryDistance
    // before the world sees it.
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Upper bound for every cast, including explicit lengths and line casts: a maxDistance of
    // 250,000 is also treated as 100,000.
    static constexpr float kMaxQueryDistance = 100000.0f;
    // The masks repeat the LayerMask values so that callers and the default arguments below can
    // use them without naming LayerMask.
    static constexpr int32_t kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;
    static constexpr int32_t kAllLayers = LayerMask::kAllLayers;
    static constexpr int32_t kIgnoreRaycastLayer = LayerMask::kIgnoreRaycastLayer;

    static Vector3 Gravity();
    // Ignored with an error if any component is NaN or infinite.
    static void SetGravity(const Vector3& g);
    // Decides the outcome for queries that pass UseGlobal, which is the default of each query
    // below; Collide overrides it.
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Relative speed below which contacts do not bounce.
    static float BounceThreshold();
    // Has no effect beyond an error in the log when no world is running.
    static void SetBounceThreshold(float speed);

    // Both layers must lie in 0..31, otherwise the call logs and changes nothing. Passing false
    // for ignore lets the pair collide again.
    static void IgnoreLayerCollision(int32_t layer1, int32_t layer2, bool ignore = true);
    // Logs and returns false for a layer outside 0..31, and returns false silently without a
    // world.
    static bool GetIgnoreLayerCollision(int32_t layer1, int32_t layer2);
    // Forgotten when either collider leaves the world.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    // Accepts null and then returns false.
    static bool GetIgnoreCollision(Collider* a, Collider* b);

    // Pushes Transform changes to the world now (queries and steps do it themselves).
    static void SyncTransforms();

    using QTI = QueryTriggerInteraction;

    // For callers that need no details of the hit. The direction may have any usable length, since
    // it is normalised before the cast.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
    // Use the return value to decide whether hit may be read; when arguments are refused or no
    // world runs, hit is left as it was.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers,
                        QTI qti = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers,
                        QTI qti = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
    // Allocates a new vector on each call; the NonAlloc form avoids that for queries made every
    // frame.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity,
                                              int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
    // The buffer's size caps the result, so a return equal to results.size() can mean that further
    // hits were left out.
    static int32_t RaycastNonAlloc(const Vector3& origin, const Vector3& direction, std::span<RaycastHit> results,
                                   float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers,
                                   QTI qti = QTI::UseGlobal);
    static int32_t RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = kInfinity,
                                   int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);

    // Takes no maxDistance because the ends set it. Equal ends never hit anything.
    static bool Linecast(const Vector3& start, const Vector3& end, int32_t layerMask = kDefaultRaycastLayers,
                         QTI qti = QTI::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);

    // This origin form requires a hit; for a plain yes or no use the Ray overload that leaves hit
    // out.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers,
                           QTI qti = QTI::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, float maxDistance = kInfinity,
                           int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                           int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
    // The radius must be finite and not negative; otherwise an error is logged and the vector is
    // empty.
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = kInfinity,
                                                 int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = kInfinity,
                                                 int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
    // Here the radius sits between origin and direction, while the Ray form takes it after the
    // ray.
    static int32_t SphereCastNonAlloc(const Vector3& origin, float radius, const Vector3& direction,
                                      std::span<RaycastHit> results, float maxDistance = kInfinity,
                                      int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
    static int32_t SphereCastNonAlloc(const Ray& ray, float radius, std::span<RaycastHit> results,
                                      float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers,
                                      QTI qti = QTI::UseGlobal);

    // The pointers are borrowed, so do not delete them or keep them beyond the life of the
    // colliders.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int32_t layerMask = kAllLayers,
                                                QTI qti = QTI::UseGlobal);
    static int32_t OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                         int32_t layerMask = kAllLayers, QTI qti = QTI::UseGlobal);
    // Sizes are measured from the center to the faces, and the orientation need not be normalised.
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::Identity(),
                                             int32_t layerMask = kAllLayers, QTI qti = QTI::UseGlobal);
    // The buffer comes before the orientation, unlike the order in OverlapBox with its trailing
    // defaults.
    static int32_t OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                                      const Quaternion& orientation = Quaternion::Identity(),
                                      int32_t layerMask = kAllLayers, QTI qti = QTI::UseGlobal);
    static std::vector<Collider*> OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                                                 int32_t layerMask = kAllLayers, QTI qti = QTI::UseGlobal);
    static int32_t OverlapCapsuleNonAlloc(const Vector3& point0, const Vector3& point1, float radius,
                                          std::span<Collider*> results, int32_t layerMask = kAllLayers,
                                          QTI qti = QTI::UseGlobal);
    // Returns false for an invalid radius as well, so false does not prove that the space is free.
    static bool CheckSphere(const Vector3& position, float radius, int32_t layerMask = kDefaultRaycastLayers,
                            QTI qti = QTI::UseGlobal);
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                         const Quaternion& orientation = Quaternion::Identity(),
                         int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
    static bool CheckCapsule(const Vector3& start, const Vector3& end, float radius,
                             int32_t layerMask = kDefaultRaycastLayers, QTI qti = QTI::UseGlobal);
};

}  // namespace engine
