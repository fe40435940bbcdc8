#include "game/vehicles/GarageManager.h"

#include "game/core/BaseProfile.h"

namespace Game::Vehicle {

void GarageManager::ClearVehicleKey() { GlobalComponent::BaseProfile::ClearValue(MainVehicleKey); }

}  // namespace Game::Vehicle
