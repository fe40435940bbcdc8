/*
 * Turns trigger overlaps into target calls on the combat controller. Both handlers first ask
 * Controller(), which gives null for a controller that is gone or not initialised, so overlaps at
 * such times are dropped and not queued for later.
 */
#include "game/npc/NPCSensor.h"

#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "game/core/GameManager.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/player/HitEntity.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::NPC {

SmartHumanoidController* NPCSensor::Controller() const {
    SmartHumanoidController* c = SmartNpcController.Get();
    return c && c->IsInited() ? c : nullptr;
}

void NPCSensor::OnTriggerEnter(engine::Collider& other) {
    SmartHumanoidController* controller = Controller();
    if (!controller) return;
    // One collider can report twice: the nearest hit entity goes in with the flag false, then, if
    // vehicles count as targets, the status of the vehicle it belongs to goes in with true. A
    // collider without a hit entity still reaches the vehicle step.
    if (auto* entity = other.GetComponentInParent<Character::HitEntity>()) controller->AddTarget(entity, false);
    if (!controller->VehiclesAsTargets) return;
    auto* vehicle = other.GetComponentInParent<Vehicle::DrivableVehicle>();
    if (!vehicle) return;
    if (auto* status = vehicle->GetComponent<Vehicle::VehicleStatus>()) controller->AddTarget(status, true);
    else if (GlobalComponent::GameManager::ShowDebugs) engine::Log::Warning("Какая-то херь");
}

void NPCSensor::OnTriggerExit(engine::Collider& other) {
    SmartHumanoidController* controller = Controller();
    if (!controller) return;
    auto* entity = other.GetComponentInParent<Character::HitEntity>();
    if (!entity) return;
    if (DebugLog && GlobalComponent::GameManager::ShowDebugs) engine::Log::Info(entity->GetGameObject()->Name());
    controller->RemoveTarget(entity, true);
}

}  // namespace Game::NPC
