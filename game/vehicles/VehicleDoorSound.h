#pragma once
// On the object that plays a car's door animation: the animation's events play the car's door
// sounds.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"

namespace Game::Vehicle {

class DrivableCar;

class VehicleDoorSound : public engine::Behaviour {
public:
    // Animation events; nothing without a car above.
    void OpenDoor();
    void CloseDoor();

    void Start() override;

private:
    engine::Handle<DrivableCar> car;
};

}  // namespace Game::Vehicle
