/*
 * Keeps the template of the player's own vehicle in step with the ID saved in the profile. Start
 * loads the saved choice through ResetVehicle, where ID 0 means that none is saved; SetVehicle
 * then changes the held template and, unless the item is on trial, the saved ID. ClearVehicleKey
 * touches only the profile, so a template already held stays until ResetVehicle or SetVehicle
 * replaces it.
 */
#include "game/vehicles/GarageManager.h"

#include "engine/platform/Log.h"
#include "game/core/BaseProfile.h"
#include "game/core/NewGameWipe.h"
#include "game/economy/GameItemVehicle.h"
#include "game/economy/ItemsManager.h"
#include "game/economy/ShopManager.h"

namespace Game::Vehicle {

using GlobalComponent::BaseProfile;

GlobalComponent::FoundByType<GarageManager> GarageManager::instance{"GarageManager"};

GarageManager* GarageManager::Instance() { return instance.Get(); }

void GarageManager::Awake() { instance.Take(this); }

void GarageManager::Start() { ResetVehicle(false); }

void GarageManager::OnDestroy() { instance.Release(this); }

void GarageManager::ResetVehicle(bool checkSpawnAvaible) {
    // Without the garage's sensor nothing stands in the way of a swap.
    (void)checkSpawnAvaible;
    const int32_t id = BaseProfile::ResolveValue<int32_t>(MainVehicleKey, 0);
    Items::GameItemVehicle* vehicle = defaultVehicle.Get();
    if (id != 0) {
        const Items::ItemsManager* items = Items::ItemsManager::Instance();
        // An absent item manager, an unknown ID or an item of another kind gives null here in
        // place of the default, and the last check then leaves the held template alone.
        vehicle = dynamic_cast<Items::GameItemVehicle*>(items ? items->GetItem(id) : nullptr);
        if (!vehicle) engine::Log::Warningf("The saved vehicle {} is no vehicle of the catalogue; the garage keeps its own", id);
    }
    if (vehicle) mainVehicleTemplate = vehicle->VehiclePrefab;
}

void GarageManager::SetVehicle(Items::GameItemVehicle* vehicle) {
    if (!vehicle) return;
    if (vehicle->VehiclePrefab.Get() == mainVehicleTemplate.Get()) return;
    if (!Shop::ShopManager::BoughtItemsTry.contains(vehicle->ID)) BaseProfile::StoreValue<int32_t>(vehicle->ID, MainVehicleKey);
    mainVehicleTemplate = vehicle->VehiclePrefab;
}

void GarageManager::ClearVehicleKey() { BaseProfile::ClearValue(MainVehicleKey); }

namespace {
// Registered while the program's statics are set up; the wipe needs no garage in the scene,
// because ClearVehicleKey is static.
[[maybe_unused]] const bool vehicleWiped = GlobalComponent::NewGameWipe::Register(900, "GarageManager.ClearVehicleKey", [] {
    GarageManager::ClearVehicleKey();
    return GlobalComponent::NewGameWipe::AfterWipe{};
});
}  // namespace

}  // namespace Game::Vehicle
