// Stand-ins until the vehicle parts land.
#include "engine/physics/WheelCollider.h"
#include "game/vehicles/CarSpecific.h"
#include "game/vehicles/VehicleDoorSound.h"
#include "game/vehicles/VehicleSource.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

// Both bodies are empty, so setting up or releasing a car's data changes nothing here.
void CarSpecific::Init() {}
void CarSpecific::DeInit() {}
void VehicleDoorSound::OpenDoor() {}
void VehicleDoorSound::CloseDoor() {}
void VehicleDoorSound::Start() {}
engine::BoxCollider* VehicleSource::SourceCollider() { return GetComponent<engine::BoxCollider>(); }
// An owner set through SetRootVehicle wins over the search. Setting null makes the next call
// search the parents again.
DrivableVehicle* VehicleSource::RootVehicle() {
    if (!owner.Get()) owner = GetComponentInParent<DrivableVehicle>();
    return owner.Get();
}
void VehicleSource::SetRootVehicle(DrivableVehicle* vehicle) { owner = vehicle; }
// The exact fraction, without rounding: 37 of 50 gives 0.74. A maximum of zero or less gives 0,
// which avoids the division.
float VehicleStatus::HealthProcent() const { return Health.Max > 0 ? Health.Current / Health.Max : 0; }
Character::HitEntity* VehicleStatus::GetVehicleDriver() const { return Driver.Get(); }
void VehicleStatus::Initialization(bool setUpHealth) { HitEntity::Initialization(setUpHealth); }
// The hit passes to the common handling with its arguments unchanged; nothing is added for the
// vehicle or its driver.
void VehicleStatus::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                          const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction) {
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}
void VehicleStatus::SpecifficEffect(const engine::Vector3& hitPos) { HitEntity::SpecifficEffect(hitPos); }
void VehicleStatus::OnDie() { HitEntity::OnDie(); }
// Neither call keeps any state, so they may come in any order.
void VehicleStatus::SetCameraIgnoreCollision() {}
void VehicleStatus::RemoveCameraIgnoreCollision() {}
void VehicleStatus::Start() {}

}  // namespace Game::Vehicle
