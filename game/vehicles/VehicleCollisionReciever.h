#pragma once
// On a vehicle collider that sits on an object of its own: hands every beginning collision on
// that object to the vehicle's collision handler.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/vehicles/DrivableVehicle.h"

namespace Game::Vehicle {

class VehicleCollisionReciever : public engine::Behaviour {
public:
    engine::Handle<DrivableVehicle> Reciever;

    void OnCollisionEnter(const engine::Collision& collision) override {
        if (DrivableVehicle* vehicle = Reciever.Get()) vehicle->OnCollisionEnter(collision);
    }
};

}  // namespace Game::Vehicle
