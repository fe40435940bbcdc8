/*
 * Keeps a follow point still while the filtered target stays inside an ellipse around it, and
 * otherwise springs it along the offset by the excess distance. The offset is turned into view
 * space first, so the ellipse turns with the camera. The caller keeps springVelocity between
 * calls, because the spring's motion carries over in it.
 */
#include "game/camera/DeadZone.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "game/camera/Math.h"
#include "game/camera/RingPrimitive.h"

namespace Game::Character::Camera::DeadZone {

using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

Vector3 Follow(const Vector3& followPoint, const Vector3& filtered, const Vector2& dz, const engine::Transform* view,
               Vector3& springVelocity, float spring, float dt) {
    const Vector3 d = filtered - followPoint;
    const float dist = d.Magnitude();
    // A zero distance also leaves here as long as neither axis is negative, so the division below
    // is never by zero.
    if (!(dist > dz.x || dist > dz.y)) return followPoint;
    const Vector3 n = d * (1.0f / dist);
    const Vector3 local = view ? view->InverseTransformDirection(n) : n;
    const float a = std::atan2(local.x, local.z);
    // The radius of the ellipse in that direction.
    const float r = Vector3(std::sin(a) * dz.x, 0, std::cos(a) * dz.y).Magnitude();
    if (dist <= r) return followPoint;
    // With dz (2, 1) and an offset of 3 straight to the side, r is 2 and the spring aims 1 unit
    // along n.
    return Utils::Math::SmoothDamp(followPoint, followPoint + n * (dist - r), springVelocity, spring, Mathf::Infinity,
                                   dt);
}

void PlaceRing(engine::GameObject* ring, const Vector2& dz, const Vector3& followPoint, const engine::Transform* view) {
    if (!ring || !view) return;
    Utils::RingPrimitive::Generate(ring, dz.x, dz.y, 0.1f, 50);
    engine::Transform* rt = ring->GetTransform();
    rt->SetPosition(followPoint + Vector3::Up() * 2);
    Vector3 flat(view->Forward().x, 0, view->Forward().z);
    // A view straight up or down has no horizontal heading, so world forward stands in.
    if (flat.SqrMagnitude() <= Mathf::Epsilon) flat = Vector3::Forward();
    rt->SetForward(flat.Normalized());
}

}  // namespace Game::Character::Camera::DeadZone
