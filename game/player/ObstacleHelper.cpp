/*
 * Casts a ray ahead for a steep face, then one down behind it for the top, and sorts the find by
 * height through GetType. Both casts fill one stack buffer and pick from it with Nearest. If
 * either ray finds nothing suitable, the result is a default Obstacle whose type is None.
 */
#include "game/player/ObstacleHelper.h"

#include <array>
#include <span>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace Game::Character {

using engine::Vector3;

namespace {
// Hits kept per ray: the step allocates nothing.
constexpr size_t kMaxHits = 16;

// The nearest non-trigger hit that passes the test; hits come sorted by distance.
template <typename Accept>
const engine::RaycastHit* Nearest(std::span<const engine::RaycastHit> hits, Accept accept) {
    for (const engine::RaycastHit& h : hits) {
        const engine::Collider* c = h.collider.Get();
        if (!c || c->IsTrigger()) continue;
        if (accept(h)) return &h;
    }
    return nullptr;
}
}  // namespace

Obstacle ObstacleHelper::FindObstacle(const Vector3& pos, const Vector3& dir, float maxDistance, float maxHeight,
                                      int32_t layerMask) {
    std::array<engine::RaycastHit, kMaxHits> buffer;
    const int32_t faces = engine::Physics::RaycastNonAlloc(pos + Vector3::Up() * FaceRayLift, dir, buffer, maxDistance,
                                                           layerMask, engine::QueryTriggerInteraction::Ignore);
    // A limit of 0.2 keeps faces tilted more than about 78 degrees from flat ground. A 45 degree
    // ramp has a dot of about 0.71, so it is passed over and the next hit is tried.
    const engine::RaycastHit* face =
        Nearest(std::span(buffer.data(), size_t(faces)),
                [](const engine::RaycastHit& h) { return Vector3::Dot(h.normal, Vector3::Up()) < SteepFaceDot; });
    if (!face) return {};
    // The face is copied out here because the second cast overwrites the buffer that the pointer
    // looks into.
    const Vector3 facePoint = face->point;
    const Vector3 faceNormal = face->normal;
    const float faceDistance = face->distance;

    const Vector3 from = facePoint + dir * TopProbeInset + Vector3::Up() * maxHeight;
    const int32_t tops = engine::Physics::RaycastNonAlloc(from, Vector3::Down(), buffer, maxHeight,
                                                          engine::Physics::kAllLayers,
                                                          engine::QueryTriggerInteraction::Ignore);
    const engine::RaycastHit* top =
        Nearest(std::span(buffer.data(), size_t(tops)), [](const engine::RaycastHit&) { return true; });
    if (!top) return {};
    Obstacle o;
    o.Type = GetType(pos, top->point);
    o.WallPoint = top->point;
    o.WallNormal = faceNormal;
    o.Height = top->distance;
    o.Distance = faceDistance;
    return o;
}

ObstacleType ObstacleHelper::GetType(const Vector3& ground, const Vector3& wall) {
    if (engine::Physics::Raycast(wall, Vector3::Up(), HeightCharacter, engine::Physics::kAllLayers,
                                 engine::QueryTriggerInteraction::Ignore))
        return ObstacleType::None;
    // The limits are exclusive: a top 0.9 over the ground is low, exactly 1.0 is medium, and
    // exactly 3.0 gives None.
    const float h = wall.y - ground.y;
    if (h < HeightObstacleLow) return ObstacleType::ObstacleLow;
    if (h < HeightObstacleMid) return ObstacleType::ObstacleMedium;
    if (h < HeightObstacleHigh) return ObstacleType::ObstacleHigh;
    return ObstacleType::None;
}

}  // namespace Game::Character
