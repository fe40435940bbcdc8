/*
 * Adds a pooled gun and run-over damage to the base vehicle, taking the gun after the base Drive
 * and handing it back in GetOut and DeInit.
 */
#include "game/vehicles/DrivableTank.h"

#include "engine/physics/Collision.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/DriverStatus.h"
#include "game/vehicles/VehicleGunController.h"

namespace Game::Vehicle {

void DrivableTank::Drive(Character::Player* driver) {
    DrivableVehicle::Drive(driver);
    if (!gunControll.Get()) gunControll = TakeGunController(*this, GunController.Get(), driver);
}

void DrivableTank::GetOut() {
    DrivableVehicle::GetOut();
    ReturnGunController(gunControll);
}

void DrivableTank::DeInit() {
    DrivableVehicle::DeInit();
    ReturnGunController(gunControll);
}

// The base OnCollisionEnter gets here only from SpeedForImpact upwards, so a lighter touch hurts
// no NPC.
void DrivableTank::SpecificCollision(const engine::Collision& collision) {
    if (collision.ContactCount() == 0) return;
    engine::GameObject* other = collision.GetGameObject();
    auto* npc = other ? other->GetComponent<NPC::BaseStatusNPC>() : nullptr;
    if (!npc) return;
    const engine::ContactPoint& contact = collision.GetContact(0);
    // The damage is fixed, whatever the speed, and is credited to the current driver.
    npc->OnHit(Character::DamageType::Collision, CurrentDriver.Get(), RunOverDamage, contact.point, contact.normal, 0);
}

}  // namespace Game::Vehicle
