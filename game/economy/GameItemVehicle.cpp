/*
 * Reads the health of a vehicle's template and feeds it to two places, the class-wide maximum and
 * the item's own CarHealth attribute. The maxima are shared by all vehicle items, and
 * vehicleExtremes sets them back to 0 on a process-state reset.
 */
#include "game/economy/GameItemVehicle.h"

#include <algorithm>

#include "game/core/Singletons.h"
#include "game/vehicles/VehicleStatus.h"

namespace Game::Items {

float GameItemVehicle::maxSpeed = 0;
float GameItemVehicle::maxAcceleration = 0;
float GameItemVehicle::maxHealth = 0;

namespace {
struct VehicleExtremes final : GlobalComponent::ProcessState {
    void Reset() override { GameItemVehicle::maxSpeed = GameItemVehicle::maxAcceleration = GameItemVehicle::maxHealth = 0; }
} vehicleExtremes;

// Changes the first entry with that stat; a list without one stays as it is, nothing is added.
void SetAttribute(std::vector<StatAttribute>& attributes, Shop::StatsList stat, float value) {
    const auto at = std::find_if(attributes.begin(), attributes.end(),
                                 [stat](const StatAttribute& a) { return a.statType == stat; });
    if (at != attributes.end()) at->SetStatValue(value);
}
}  // namespace

void GameItemVehicle::Init() {
    engine::GameObject* prefab = VehiclePrefab.Get();
    if (!prefab) return;
    // Speed and acceleration come with the driving data of the vehicle kinds.
    if (const auto* status = prefab->GetComponentInChildren<Vehicle::VehicleStatus>(true)) {
        // With 500 recorded, a vehicle of 400 leaves maxHealth at 500 and still gets 400 in its
        // own attribute.
        maxHealth = std::max(maxHealth, status->Health.Max);
        SetAttribute(StatAttributes, Shop::StatsList::CarHealth, status->Health.Max);
    }
}

}  // namespace Game::Items
