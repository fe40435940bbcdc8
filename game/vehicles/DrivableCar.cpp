#include "game/vehicles/DrivableCar.h"

#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicles/SteeringWheels.h"
#include "game/vehicles/VehicleSpecific.h"

namespace Game::Vehicle {

void DrivableCar::ReleaseBrakes() {
    for (engine::WheelCollider* wheel : GetComponentsInChildren<engine::WheelCollider>(true)) wheel->SetBrakeTorque(0);
}

// Stand-ins until the car lands.
void DrivableCar::CheckLocationOnGround() { OnGround = false; }
void DrivableCar::ApplyStabilization(float) {}
void DrivableCar::OpenVehicleDoor(VehicleDoor, bool) {}
void DrivableCar::Drive(Character::Player* driver) { DrivableVehicle::Drive(driver); }
void DrivableCar::DeInit() { DrivableVehicle::DeInit(); }
void DrivableCar::OpenDoorSound() {}
void DrivableCar::CloseDoorSound() {}
bool DrivableCar::IsAbleToEnter() { return DrivableVehicle::IsAbleToEnter(); }
void DrivableCar::Awake() { DrivableVehicle::Awake(); }
engine::Routine DrivableCar::ReturnToPoolVehicleSpecific(float) { co_return; }
void DrivableCar::ReturnHeldVehicleSpecific() {}

}  // namespace Game::Vehicle
