/*
 * Lends a vehicle a pooled gun controller and gives it back. Taking one checks the template,
 * registers the clean-up, attaches the object to the vehicle and only then calls Init, so Init
 * already sees the final parent and pose. Returning it goes through the pool, whose event calls
 * DeInit.
 */
#include "game/vehicles/VehicleGunController.h"

#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/PoolManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

using GlobalComponent::PoolManager;

engine::GameObject* TakeGunController(DrivableVehicle& vehicle, engine::GameObject* prefab, Character::Player* driver) {
    PoolManager* pool = PoolManager::Existing();
    if (!prefab || !pool) return nullptr;
    engine::GameObject* taken = pool->GetFromPool(prefab);
    if (!taken) return nullptr;
    auto* gun = taken->GetComponent<IVehicleGunController>();
    if (!gun) {
        engine::Log::Errorf("{}: the gun controller template has no gun controller", vehicle.GetGameObject()->Name());
        // The copy has already left the pool, so it must go back before the failure is reported to
        // the caller.
        pool->ReturnToPool(taken);
        return nullptr;
    }
    pool->AddBeforeReturnEvent(taken, [](engine::GameObject* go) {
        if (auto* leaving = go->GetComponent<IVehicleGunController>()) leaving->DeInit();
    });
    engine::Transform* t = taken->GetTransform();
    t->SetParent(vehicle.GetTransform(), false);
    t->SetLocalPosition(engine::Vector3::Zero());
    t->SetLocalRotation(engine::Quaternion::Identity());
    gun->Init(&vehicle, driver);
    return taken;
}

void ReturnGunController(engine::Handle<engine::GameObject>& held) {
    engine::GameObject* gun = held.Get();
    // Forgotten before the return, so code run by the pool's events no longer finds the gun
    // through this handle.
    held.Reset();
    if (!gun) return;
    if (PoolManager* pool = PoolManager::Existing()) pool->ReturnToPool(gun);
}

}  // namespace Game::Vehicle
