#pragma once
// Steps the chase cameras share: the dead-zone ellipse of the follow point (x across the view,
// y along it), the pull toward the head when geometry blocks the view, and the look point's
// offset from the target.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Game::Character::Camera {
class CameraCollision;
class Config;
}  // namespace Game::Character::Camera

namespace Game::Character::Camera::Chase {

// One physics step of the follow point toward the filtered target by "Spring": all the way
// without a "DeadZone", else only by what lies beyond the ellipse. A developer ring, when
// given, is redrawn to the ellipse above the point.
void FollowPoint(const Config& config, engine::Vector3& followPoint, const engine::Vector3& filtered,
                 const engine::Transform* view, engine::Vector3& springVelocity, engine::GameObject* ring);

// "TargetOffset" (zero when absent) along the flattened view axes, lowered by `drop`.
engine::Vector3 TargetOffset(const Config* config, const engine::Transform* view, float drop);

// The free distance behind the look point and how far the look point is pulled to the head.
struct HeadPull {
    float collisionDistance = 0;
    float collisionTargetDist = 0;
    float currCollisionTargetDist = 0;
    float collisionTargetVelocity = 0;

    // One physics step: asks the collision service (none: nothing in the way) and eases the
    // camera's distance toward what it allows.
    void Step(CameraCollision* collision, const engine::Vector3& lookPoint, const engine::Vector3& head,
              const engine::Transform* view, float distance, float& targetDistance);
};

}  // namespace Game::Character::Camera::Chase
