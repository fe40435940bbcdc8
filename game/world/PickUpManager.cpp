#include "game/world/PickUpManager.h"

namespace Game::Managers {

GlobalComponent::SceneSlot<PickUpManager> PickUpManager::instance{"PickUpManager"};

void PickUpManager::GenerateMoneyOnPoint(const engine::Vector3&, int32_t) {
    throw PickupNotAssignedException("Pickup Money not assigned!");
}

void PickUpManager::GenerateHealthPackOnPoint(const engine::Vector3&, int32_t healthPackType) {
    throw PickupNotAssignedException("Pickup for Helathpack type of " + std::to_string(healthPackType) +
                                     " not assigned!");
}

void PickUpManager::GenerateBulletsOnPoint(const engine::Vector3&, int32_t bulletsType) {
    throw PickupNotAssignedException("Pickup bullets for weapon " + std::to_string(bulletsType) + " not assigned!");
}

}  // namespace Game::Managers
