#pragma once
// Base of every vehicle body that can be driven; for now the type that game events name and
// the body that pushes move. Entry, damage and driving come with the vehicle base.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Vehicle {

class DrivableVehicle : public engine::Behaviour {
public:
    // The vehicle's rigid body, fetched once and kept.
    engine::Rigidbody* MainRigidbody() {
        if (!mainRigidbody.Get()) mainRigidbody = GetComponent<engine::Rigidbody>();
        return mainRigidbody.Get();
    }

private:
    engine::Handle<engine::Rigidbody> mainRigidbody;
};

}  // namespace Game::Vehicle
