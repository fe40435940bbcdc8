/*
 * Moves a chase camera's follow point toward its target and eases the camera's distance to what
 * geometry allows. FollowPoint springs the point straight to the filtered target, or through
 * Follow when a dead zone is set, while TargetOffset gives the shift from target to look point.
 * HeadPull keeps its distances and smoothing velocity between calls, and the caller keeps the
 * follow point and spring velocity. Both steps use the fixed delta time, so they belong in the
 * physics step.
 */
#include "game/camera/ChaseSteps.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "game/camera/CameraCollision.h"
#include "game/camera/Config.h"
#include "game/camera/Math.h"
#include "game/camera/RingPrimitive.h"

namespace Game::Character::Camera::Chase {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;
using Utils::Math;

namespace {

// Chases only the part of the distance that lies beyond the dead zone. With dz (2, 1) and a target
// 1.5 ahead along the view, r is 1 and the goal is 0.5 away; the same 1.5 to the side gives r = 2
// and the point stays.
Vector3 Follow(const Vector3& followPoint, const Vector3& filtered, const Vector2& dz, const engine::Transform* view,
               Vector3& springVelocity, float spring, float dt) {
    const Vector3 d = filtered - followPoint;
    const float dist = d.Magnitude();
    if (!(dist > dz.x || dist > dz.y)) return followPoint;
    const Vector3 n = d * (1.0f / dist);
    const Vector3 local = view ? view->InverseTransformDirection(n) : n;
    const float a = std::atan2(local.x, local.z);
    // The radius of the ellipse in that direction.
    const float r = Vector3(std::sin(a) * dz.x, 0, std::cos(a) * dz.y).Magnitude();
    if (dist <= r) return followPoint;
    return Math::SmoothDamp(followPoint, followPoint + n * (dist - r), springVelocity, spring, Mathf::Infinity, dt);
}

void PlaceRing(engine::GameObject* ring, const Vector2& dz, const Vector3& followPoint, const engine::Transform* view) {
    Utils::RingPrimitive::Generate(ring, dz.x, dz.y, 0.1f, 50);
    engine::Transform* rt = ring->GetTransform();
    rt->SetPosition(followPoint + Vector3::Up() * 2);
    Vector3 flat(view->Forward().x, 0, view->Forward().z);
    // A view straight up or down flattens to nothing and leaves no direction to normalize, so
    // world forward is used.
    if (flat.SqrMagnitude() <= Mathf::Epsilon) flat = Vector3::Forward();
    rt->SetForward(flat.Normalized());
}

}  // namespace

void FollowPoint(const Config& c, Vector3& followPoint, const Vector3& filtered, const engine::Transform* view,
                 Vector3& springVelocity, engine::GameObject* ring) {
    const float dt = engine::Time::FixedDeltaTime();
    const float spring = c.GetFloat("Spring");
    const Vector2 dz = c.GetVector2("DeadZone");
    if (dz.SqrMagnitude() <= Mathf::Epsilon)
        followPoint = Math::SmoothDamp(followPoint, filtered, springVelocity, spring, Mathf::Infinity, dt);
    else
        followPoint = Follow(followPoint, filtered, dz, view, springVelocity, spring, dt);
    if (ring && view) PlaceRing(ring, dz, followPoint, view);
}

Vector3 TargetOffset(const Config* c, const engine::Transform* view, float drop) {
    const Vector3 o = c && c->IsVector3("TargetOffset") ? c->GetVector3("TargetOffset") : Vector3::Zero();
    const Vector3 f = view ? Math::VectorXZ(view->Forward()) : Vector3::Forward();
    const Vector3 r = view ? Math::VectorXZ(view->Right()) : Vector3::Right();
    return f * o.z + r * o.x + Vector3::Up() * (o.y - drop);
}

void HeadPull::Step(CameraCollision* col, const Vector3& lookPoint, const Vector3& head, const engine::Transform* view,
                    float distance, float& targetDistance) {
    if (col && view) {
        col->ProcessCollision(lookPoint, head, view->Forward(), distance, collisionTargetDist, collisionDistance);
    } else {
        collisionTargetDist = 1;
        collisionDistance = distance;
    }
    // Caps the share by the free distance: with 3 of 4 units free it is at most 0.75. The test on
    // distance avoids a division by zero.
    if (distance > 0 && collisionTargetDist > collisionDistance / distance)
        collisionTargetDist = collisionDistance / distance;
    const float s = targetDistance > collisionDistance ? (col ? col->GetClipSpeed() : 1.0f)
                                                       : (col ? col->GetReturnSpeed() : 1.0f);
    // s is a share per call: with 0.25, a distance of 4 and 2 allowed, the result is 3.5. Without
    // a collision service s is 1 and the distance is reached at once.
    targetDistance = collisionDistance * s + targetDistance * (1 - s);
    const float smoothing = currCollisionTargetDist > collisionTargetDist ? (col ? col->GetTargetClipSpeed() : 0.0f)
                                                                          : (col ? col->GetReturnTargetSpeed() : 0.0f);
    currCollisionTargetDist = Math::SmoothDamp(currCollisionTargetDist, collisionTargetDist, collisionTargetVelocity,
                                               smoothing, Mathf::Infinity, engine::Time::FixedDeltaTime());
}

}  // namespace Game::Character::Camera::Chase
