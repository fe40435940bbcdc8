/*
 * Links parts of a vehicle to the object that owns them. The source looks up its collider and
 * vehicle on request and searches again while a handle is empty; the door sound looks for its car
 * once, in Start, so earlier animation events are silent.
 */
#include "game/vehicles/VehicleSource.h"

#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleDoorSound.h"

namespace Game::Vehicle {

engine::BoxCollider* VehicleSource::SourceCollider() {
    if (!sourceCollider.Get()) sourceCollider = GetComponent<engine::BoxCollider>();
    // A collider of another kind set in the field gives null; the box is not searched for then.
    return dynamic_cast<engine::BoxCollider*>(sourceCollider.Get());
}

DrivableVehicle* VehicleSource::RootVehicle() {
    if (!owner.Get()) owner = GetComponentInParent<DrivableVehicle>();
    return owner.Get();
}

void VehicleSource::SetRootVehicle(DrivableVehicle* vehicle) { owner = vehicle; }

void VehicleDoorSound::Start() { car = GetComponentInParent<DrivableCar>(); }

void VehicleDoorSound::OpenDoor() {
    if (DrivableCar* found = car.Get()) found->OpenDoorSound();
}

void VehicleDoorSound::CloseDoor() {
    if (DrivableCar* found = car.Get()) found->CloseDoorSound();
}

}  // namespace Game::Vehicle
