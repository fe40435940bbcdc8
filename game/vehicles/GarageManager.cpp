#include "game/vehicles/GarageManager.h"

#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"

namespace Game::Vehicle {

void GarageManager::ClearVehicleKey() { GlobalComponent::BaseProfile::ClearValue(MainVehicleKey); }

namespace {
[[maybe_unused]] const bool vehicleWiped = GlobalComponent::NewGameWipe::Register(900, "GarageManager.ClearVehicleKey", [] {
    GarageManager::ClearVehicleKey();
    return GlobalComponent::NewGameWipe::AfterWipe{};
});
}  // namespace

}  // namespace Game::Vehicle
