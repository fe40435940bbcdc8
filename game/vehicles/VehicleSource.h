#pragma once
// Marks a vehicle's box collider and leads from it to its vehicle: the garage, the vehicle's
// walk-to obstacle and ballistic projectiles use it (the vehicle's own rockets fly through it).
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/physics/BoxCollider.h"

namespace Game::Vehicle {

class DrivableVehicle;

class VehicleSource : public engine::Behaviour {
public:
    engine::Handle<engine::Collider> sourceCollider;

    // The box collider on the same object, taken the first time.
    engine::BoxCollider* SourceCollider();
    // The first DrivableVehicle on the object or its parents, taken the first time.
    DrivableVehicle* RootVehicle();
    void SetRootVehicle(DrivableVehicle* vehicle);

private:
    engine::Handle<DrivableVehicle> owner;
};

}  // namespace Game::Vehicle
