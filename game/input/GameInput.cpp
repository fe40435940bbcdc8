/*
 * Gives the presets their shared steps: filter setup, a slot write that honours the enabled flag,
 * and a camera ray that turns a screen point into a waypoint.
 */
#include "game/input/GameInput.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraCollision.h"
#include "game/camera/CameraManager.h"

namespace Game::Character::Input {

void GameInput::Awake() {
    mouseFilter = InputFilter(10, 0.5f);
    padFilter = InputFilter(10, 0.6f);
    resetInputArray = true;
}

void GameInput::SetInput(InputArray& inputs, InputType type, const InputValue& value) {
    Input& slot = inputs[static_cast<size_t>(type)];
    // A disabled slot keeps its old Value and Valid, so disabling alone does not clear it.
    if (!slot.Enabled) return;
    slot.Value = value;
    slot.Valid = true;
}

bool GameInput::FindWaypointPosition(const engine::Vector2& screenPos, engine::Vector3& pos) {
    pos = engine::Vector3::Zero();
    auto* manager = Camera::CameraManager::Instance();
    // Camera::Main() serves only when there is no camera manager; a manager without a camera makes
    // the search fail.
    engine::Camera* cam = manager ? manager->NexilCamera() : engine::Camera::Main();
    if (!cam) return false;
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vector3(screenPos.x, screenPos.y, 0));
    const auto hits = engine::Physics::RaycastAll(ray);
    for (const auto& hit : hits) {
        engine::Collider* c = hit.collider.Get();
        // A hit whose collider is gone or of another class is passed over, and the search goes on.
        if (c && Camera::CameraCollision::ClassifyCollider(*c) == Camera::ViewCollision::CollisionClass::Collision) {
            pos = hit.point;
            return true;
        }
    }
    return false;
}

}  // namespace Game::Character::Input
