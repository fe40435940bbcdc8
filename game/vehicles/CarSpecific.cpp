/*
 * Paints a car's model data like the vehicle the player holds as last driven, and undoes what the
 * animator did to its parts when the data is given up. Init hands the body renderers to that
 * vehicle; DeInit asks the pool for the prefab behind this copy and writes the prefab's pose down
 * the animator's whole tree.
 */
#include "game/vehicles/CarSpecific.h"

#include "engine/animation/Animator.h"
#include "engine/object/Transform.h"
#include "game/core/PoolManager.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

namespace {

// The pose of `from` onto `to`, then on their children of the same names.
void CopyPose(const engine::Transform& from, engine::Transform& to) {
    to.SetLocalPosition(from.LocalPosition());
    to.SetLocalRotation(from.LocalRotation());
    to.SetLocalScale(from.LocalScale());
    // Children pair up by name, not by index. The first source of that name wins, and a child with
    // no namesake keeps its pose along with all below it.
    for (engine::Transform* child : to.Children())
        for (const engine::Transform* source : from.Children())
            if (source->GetGameObject()->Name() == child->GetGameObject()->Name()) {
                CopyPose(*source, *child);
                break;
            }
}

}  // namespace

void CarSpecific::Init() {
    if (BodyRenderers.empty()) return;
    const auto* interactions = Character::PlayerInteractionsManager::Instance();
    if (DrivableVehicle* vehicle = interactions ? interactions->LastDrivableVehicle.Get() : nullptr)
        vehicle->ChangeBodyColor(BodyRenderers);
}

void CarSpecific::DeInit() {
    engine::Animator* animator = CarAnimator.Get();
    const auto* pool = GlobalComponent::PoolManager::Existing();
    // No pool, animator or known prefab means no pose to copy, so the parts stay as they are.
    engine::GameObject* prefab = pool && animator ? pool->PrefabOf(GetGameObject()) : nullptr;
    const auto* original = prefab ? prefab->GetComponent<CarSpecific>() : nullptr;
    const engine::Animator* originalAnimator = original ? original->CarAnimator.Get() : nullptr;
    if (originalAnimator) CopyPose(*originalAnimator->GetTransform(), *animator->GetTransform());
}

}  // namespace Game::Vehicle
