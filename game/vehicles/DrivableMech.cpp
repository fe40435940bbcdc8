/*
 * Keeps a mech from tipping and arms it only while it is driven: Drive locks pitch and roll and
 * takes a gun controller, and both GetOut and DeInit give the gun back after the base class has
 * done its own part.
 */
#include "game/vehicles/DrivableMech.h"

#include "game/vehicles/VehicleGunController.h"

namespace Game::Mech {

using engine::RigidbodyConstraints;

void DrivableMech::Init() {
    DrivableVehicle::Init();
    if (engine::Rigidbody* body = MainRigidbody()) body->ResetInertiaTensor();
}

void DrivableMech::DeInit() {
    DrivableVehicle::DeInit();
    if (engine::Rigidbody* body = MainRigidbody()) body->ResetInertiaTensor();
    Vehicle::ReturnGunController(gunControll);
}

void DrivableMech::Drive(Character::Player* driver) {
    DrivableVehicle::Drive(driver);
    FreezeRotation(true);
    // A repeated Drive keeps the gun already held.
    if (!gunControll.Get()) gunControll = Vehicle::TakeGunController(*this, GunControllerPrefab.Get(), driver);
}

void DrivableMech::GetOut() {
    DrivableVehicle::GetOut();
    FreezeRotation(false);
    Vehicle::ReturnGunController(gunControll);
}

void DrivableMech::FreezeRotation(bool freeze) {
    engine::Rigidbody* body = MainRigidbody();
    if (!body) return;
    // Freezing replaces the whole constraint set, while releasing clears just the rotation bits.
    if (freeze) body->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    else body->SetConstraints(RigidbodyConstraints(int32_t(body->Constraints()) & ~int32_t(RigidbodyConstraints::FreezeRotation)));
}

}  // namespace Game::Mech
