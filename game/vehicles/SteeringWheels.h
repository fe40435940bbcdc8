/*
 * Holds only a list of collider handles, without logic; whoever walks it must expect empty
 * handles.
 */
#pragma once
// A vehicle's steerable wheels.
#include <vector>

#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/physics/WheelCollider.h"

namespace Game::Vehicle {

class SteeringWheels : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::WheelCollider>> Wheels;
};

}  // namespace Game::Vehicle
