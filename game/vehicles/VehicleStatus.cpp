/*
 * Adapts the common hit entity to a vehicle: it finds the vehicle it belongs to, reports health in
 * tenths and passes the player's attacks on to the faction system. The root vehicle links these
 * parts, giving the current driver and the object whose return to the pool ends the camera
 * markers. Start leaves the health as it is; a full reset needs Initialization with true.
 */
#include "game/vehicles/VehicleStatus.h"

#include <cmath>

#include "engine/object/Objects.h"
#include "engine/physics/Collider.h"
#include "game/camera/IgnoreCollision.h"
#include "game/core/PoolManager.h"
#include "game/npc/DriverStatus.h"
#include "game/npc/FactionsManager.h"
#include "game/player/HitEffects.h"
#include "game/player/Player.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

// Falls back to a parent search without storing the result, so it also works before OnEnable has
// filled the handle.
DrivableVehicle* VehicleStatus::RootVehicle() const {
    if (DrivableVehicle* root = rootDrivableVehicle.Get()) return root;
    return GetComponentInParent<DrivableVehicle>();
}

void VehicleStatus::OnEnable() {
    if (!rootDrivableVehicle.Get()) rootDrivableVehicle = GetComponentInParent<DrivableVehicle>();
}

void VehicleStatus::Start() { Initialization(false); }

// 37 of 50 gives 7.4 tenths and so 0.7. Below half a tenth the result is 0, as with 2 of 50, so 0
// does not prove that the vehicle is dead. The check is written so that a maximum that is not a
// number also gives 0.
float VehicleStatus::HealthProcent() const {
    if (!(Health.Max > 0)) return 0;
    // One decimal, a midpoint to the even digit.
    return std::nearbyint(Health.Current / Health.Max * 10) / 10;
}

Character::HitEntity* VehicleStatus::GetVehicleDriver() const {
    const DrivableVehicle* root = RootVehicle();
    return root ? root->CurrentDriver.Get() : nullptr;
}

void VehicleStatus::Initialization(bool setUpHealth) {
    HitEntity::Initialization(setUpHealth);
    if (setUpHealth) Health.Current = Health.Max;
    // Cleared in both cases, even when the health is not refilled.
    Dead = false;
    if (!MainCollider.Get()) MainCollider = GetComponent<engine::Collider>();
}

void VehicleStatus::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                          const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction) {
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    // Smoke and fire follow the health once the vehicle damage lands.
    if (!dynamic_cast<Character::Player*>(owner)) return;
    // Looked up after the damage is applied, so the seat is judged as the hit left it. An empty
    // vehicle has no one to report.
    const DrivableVehicle* root = RootVehicle();
    NPC::DriverStatus* driver = root ? root->CurrentDriver.Get() : nullptr;
    // The player's own seat is no one he attacks.
    if (!driver || driver->IsPlayer()) return;
    if (auto* factions = GlobalComponent::FactionsManager::Existing()) factions->PlayerAttackHuman(driver);
}

void VehicleStatus::SpecifficEffect(const engine::Vector3& hitPos) {
    if (Character::Extras::SparksHitEffect* sparks = Character::Extras::SparksHitEffect::Instance()) sparks->Emit(hitPos);
}

// The common death; the driver's death, the wreck and the explosion come with the vehicle damage.
void VehicleStatus::OnDie() { HitEntity::OnDie(); }

void VehicleStatus::SetCameraIgnoreCollision() {
    // Old markers go first, so repeated calls do not pile up components on the colliders.
    RemoveCameraIgnoreCollision();
    ignoreCollisionsInstance.emplace_back(GetGameObject()->AddComponent<Character::Camera::IgnoreCollision>());
    for (const auto& handle : AdditionalColliders)
        if (const engine::Collider* collider = handle.Get())
            ignoreCollisionsInstance.emplace_back(
                collider->GetGameObject()->AddComponent<Character::Camera::IgnoreCollision>());
    const DrivableVehicle* root = RootVehicle();
    // Tied to the vehicle's return so that a pooled copy does not carry the markers into its next
    // use. If they are already gone by then, the clean-up finds an empty list and does nothing.
    if (auto* pool = GlobalComponent::PoolManager::Existing(); pool && root)
        pool->AddBeforeReturnEvent(root->GetGameObject(),
                                   GlobalComponent::PoolEventProcessor::PoolEvent(
                                       this, &VehicleStatus::RemoveCameraIgnoreOnReturn));
}

void VehicleStatus::RemoveCameraIgnoreCollision() {
    for (const auto& marker : ignoreCollisionsInstance) engine::Destroy(marker);
    // Without this the list would keep handles to destroyed markers, and the next call would go
    // through them again.
    ignoreCollisionsInstance.clear();
}

void VehicleStatus::RemoveCameraIgnoreOnReturn(engine::GameObject*) { RemoveCameraIgnoreCollision(); }

}  // namespace Game::Vehicle
