#pragma once
// The dead-zone ellipse of the chase cameras: the follow point moves only by what leaves an
// ellipse (x across the view, y along it) around it.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Game::Character::Camera::DeadZone {

// The follow point after one spring step toward what of `filtered` lies beyond the ellipse.
engine::Vector3 Follow(const engine::Vector3& followPoint, const engine::Vector3& filtered,
                       const engine::Vector2& deadZone, const engine::Transform* view,
                       engine::Vector3& springVelocity, float spring, float dt);
// The developer ring redrawn to the ellipse, lying flat above the follow point.
void PlaceRing(engine::GameObject* ring, const engine::Vector2& deadZone, const engine::Vector3& followPoint,
               const engine::Transform* view);

}  // namespace Game::Character::Camera::DeadZone
