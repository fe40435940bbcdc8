/*
 * Works out how far the camera may sit behind its target before geometry blocks the view. The
 * Process variants probe from the target against dir with a ray, a sphere or a cone of rays, and
 * pass the hits to FirstBlocking, which sorts colliders into classes and reports transparent ones
 * to the TransparencyManager. The blocking distance, less a tolerance, is then clamped to the
 * allowed range. TargetCollision uses the same classes to measure the free part of the line from
 * the head to the camera target.
 */
#include "game/camera/ViewCollision.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/camera/Config.h"
#include "game/camera/IgnoreCollision.h"
#include "game/camera/TransparencyManager.h"

namespace Game::Character::Camera {

using engine::Mathf;
using engine::Physics;
using engine::Vector3;

void ViewCollision::UpdateTransparency(engine::Collider& collider) {
    TransparencyManager::Instance()->UpdateObject(collider.GetGameObject());
}

ViewCollision::CollisionClass ViewCollision::GetCollisionClass(engine::Collider& collider, std::string_view ignoreTag,
                                                               std::string_view transparentTag) {
    engine::GameObject* go = collider.GetGameObject();
    // Triggers are decided first, by the TriggerCollision component alone; their tags are not
    // looked at. For solid colliders, ignoring wins over being transparent.
    if (collider.IsTrigger())
        return go->GetComponent<TriggerCollision>() ? CollisionClass::Collision : CollisionClass::Trigger;
    const IgnoreCollision* ignore = go->GetComponent<IgnoreCollision>();
    if ((ignore && ignore->IsWorkingForCurrentCamera()) || go->CompareTag(ignoreTag)) return CollisionClass::Ignore;
    if (go->GetComponent<TransparentCollision>() || go->CompareTag(transparentTag))
        return CollisionClass::IgnoreTransparent;
    return CollisionClass::Collision;
}

ViewCollision::CollisionClass ViewCollision::GetCollisionClass(engine::Collider& collider, const Config* config) {
    return GetCollisionClass(collider, IgnoreTag(config), TransparentTag(config));
}

std::string_view ViewCollision::IgnoreTag(const Config* config) {
    const std::string* s = config ? config->GetString("IgnoreCollisionTag") : nullptr;
    // The view points into the config's own string, so it must not outlive that string. Without a
    // config or entry the literal applies.
    return s ? std::string_view(*s) : std::string_view("Player");
}

std::string_view ViewCollision::TransparentTag(const Config* config) {
    const std::string* s = config ? config->GetString("TransparentCollisionTag") : nullptr;
    return s ? std::string_view(*s) : std::string_view("CameraTransparent");
}

float ViewCollision::Param(std::string_view name) const { return config ? config->GetFloat(name) : 0.0f; }

// Takes the first blocker in array order, which is the nearest only if the hits are sorted by
// distance. When nothing blocks, distance is left untouched.
bool ViewCollision::FirstBlocking(const engine::RaycastHit* h, int32_t count, float& distance) const {
    bool found = false;
    const std::string_view ignoreTag = IgnoreTag(config), transparentTag = TransparentTag(config);
    for (int32_t i = 0; i < count; ++i) {
        engine::Collider* c = h[i].collider.Get();
        if (!c) continue;
        const CollisionClass cls = GetCollisionClass(*c, ignoreTag, transparentTag);
        // The loop goes on after a blocker is found, so transparent objects behind it are reported
        // too.
        if (cls == CollisionClass::IgnoreTransparent) UpdateTransparency(*c);
        else if (cls == CollisionClass::Collision && !found) {
            distance = h[i].distance;
            found = true;
        }
    }
    return found;
}

float SimpleCollision::Process(const Vector3& cameraTarget, const Vector3& dir, float distance) {
    const float tol = Param("RaycastTolerance"), min = Param("MinDistance");
    // The ray is longer by the tolerance, so a wall just behind the camera still pushes it
    // forward: with distance 5 and tolerance 0.2, a hit at 5.1 gives 4.9.
    const int32_t n = Physics::RaycastNonAlloc(cameraTarget, -dir, hits, tol + distance);
    float result = distance, hitDistance = 0;
    if (FirstBlocking(hits.data(), n, hitDistance)) result = hitDistance - tol;
    // The upper bound is raised to min so that the range stays valid when the wanted distance is
    // below MinDistance.
    return Mathf::Clamp(result, min, Mathf::Max(min, distance));
}

float SphericalCollision::Process(const Vector3& cameraTarget, const Vector3& dir, float distance) {
    const float min = Param("MinDistance"), tol = Param("SphereCastTolerance"), radius = Param("SphereCastRadius");
    // Starting one radius ahead, the sphere just touches cameraTarget; after travelling s its
    // leading side lies s behind that point.
    Vector3 origin = cameraTarget + dir * radius;
    const int32_t overlapping = Physics::OverlapSphereNonAlloc(origin, radius, overlaps, Physics::kDefaultRaycastLayers);
    bool blocked = false;
    const std::string_view ignoreTag = IgnoreTag(config), transparentTag = TransparentTag(config);
    // One blocking collider in the starting sphere is enough to choose the thin ray instead of the
    // sphere cast. Empty slots are skipped.
    for (int32_t i = 0; i < overlapping && !blocked; ++i)
        blocked = overlaps[static_cast<size_t>(i)] &&
                  GetCollisionClass(*overlaps[static_cast<size_t>(i)], ignoreTag, transparentTag) ==
                      CollisionClass::Collision;
    int32_t n = 0;
    if (blocked) {
        origin = origin + dir * radius;
        n = Physics::RaycastNonAlloc(origin, -dir, hits, tol + (distance - radius));
    } else {
        n = Physics::SphereCastNonAlloc(origin, radius, -dir, hits, radius + distance);
    }
    float result = distance, hitDistance = 0;
    if (FirstBlocking(hits.data(), n, hitDistance)) result = hitDistance - tol;
    return Mathf::Clamp(result, min, Mathf::Max(min, distance));
}

VolumetricCollision::VolumetricCollision(Config* cfg) : ViewCollision(cfg) {
    for (auto& r : rays) {
        // A zero direction marks a ray as unused, and Process skips it.
        r.origin = Vector3::Zero();
        r.direction = Vector3::Zero();
    }
}

float VolumetricCollision::Process(const Vector3& cameraTarget, const Vector3& dir, float distance) {
    const float tol = Param("RaycastTolerance"), min = Param("MinDistance");
    const engine::Vector2 cone = config ? config->GetVector2("ConeRadius") : engine::Vector2(0.5f, 1);
    const float segments = Param("ConeSegments");
    const Vector3 far = cameraTarget - dir * distance;
    // At right angles to the view, so rotating it about dir traces the cone's rim. For a view
    // straight up or down it is zero, and the rays then start at cameraTarget itself.
    const Vector3 side = Vector3::Cross(dir, Vector3::Up());
    static constexpr std::array<Vector3, 4> nudges = {Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0),
                                                      Vector3(0, 0, -1)};
    float len = 0;
    // A parameter file may ask for more segments than there are rays: build at most maxRays.
    for (int32_t i = 0; i < maxRays && static_cast<float>(i) < segments; ++i) {
        // Spreads the rays evenly around the axis: with 8 segments, ray 1 sits at 45 degrees and
        // ray 2 at 90.
        const engine::Quaternion rot = engine::Quaternion::AngleAxis(static_cast<float>(i) / segments * 360.0f, dir);
        const Vector3 start = cameraTarget + rot * (side * cone.x);
        const Vector3 end = far + rot * (side * cone.y);
        engine::Ray& ray = rays[static_cast<size_t>(i)];
        ray.origin = start;
        // Rays past the four nudged ones get the plain cone direction.
        const Vector3 d = (end - start) + (i < 4 ? nudges[static_cast<size_t>(i)] : Vector3::Zero());
        ray.direction = d.Normalized();
        // Measured without the nudge and equal for the rays built here, as they differ only by a
        // rotation about dir. One value therefore serves the casts below.
        len = (end - start).Magnitude();
    }
    // Hits of the separate rays are pooled and then sorted, because FirstBlocking needs the
    // nearest one across the whole cone. Hits beyond MaxHits are dropped.
    int32_t count = 0;
    for (const engine::Ray& ray : rays) {
        if (ray.direction.SqrMagnitude() == 0.0f) continue;
        const int32_t n = Physics::RaycastNonAlloc(ray.origin, ray.direction, currentHits, tol + len);
        for (int32_t k = 0; k < n && count < static_cast<int32_t>(MaxHits); ++k)
            hits[static_cast<size_t>(count++)] = currentHits[static_cast<size_t>(k)];
    }
    // Insertion sort by distance: at most 40 hits, no allocation.
    for (int32_t i = 1; i < count; ++i)
        for (int32_t j = i; j > 0 && hits[static_cast<size_t>(j)].distance < hits[static_cast<size_t>(j - 1)].distance;
             --j)
            std::swap(hits[static_cast<size_t>(j)], hits[static_cast<size_t>(j - 1)]);
    float result = distance, hitDistance = 0;
    if (FirstBlocking(hits.data(), count, hitDistance)) result = hitDistance - tol + offset;
    return Mathf::Clamp(result, min, Mathf::Max(min, distance));
}

// Returns a share of the way from the head to the camera target: 1 when nothing blocks, 0 when a
// blocker is within the sphere radius of the head.
float TargetCollision::CalculateTarget(const Vector3& targetHead, const Vector3& cameraTarget) {
    const float r = config ? config->GetFloat(Targetsphereradius) : 0.5f;
    const Vector3 d = (cameraTarget - targetHead).Normalized();
    const float span = (targetHead - cameraTarget).Magnitude();
    // Both points in the same place leave no direction to cast along and would make the division
    // by span fail.
    if (d.SqrMagnitude() == 0.0f || span <= 0.0f) return 1.0f;
    const int32_t n = engine::Physics::RaycastNonAlloc(targetHead, d, currentHits, r + d.Magnitude());
    const std::string_view ignoreTag = ViewCollision::IgnoreTag(config);
    const std::string_view transparentTag = ViewCollision::TransparentTag(config);
    for (int32_t i = 0; i < n; ++i) {
        engine::Collider* c = currentHits[static_cast<size_t>(i)].collider.Get();
        if (!c) continue;
        // With a radius of 0.5 and a span of 2, a blocker 1.1 from the head gives (1.1 - 0.5) / 2
        // = 0.3. Transparent colliders are passed over without being reported for fading.
        if (ViewCollision::GetCollisionClass(*c, ignoreTag, transparentTag) == ViewCollision::CollisionClass::Collision)
            return Mathf::Clamp01((currentHits[static_cast<size_t>(i)].distance - r) / span);
    }
    return 1.0f;
}

}  // namespace Game::Character::Camera
