#pragma once
// What a vehicle's gun controller (tank, helicopter, mech) answers to: taken from the pool when
// the player takes the vehicle, set up with the vehicle and its driver, cleaned up on its return.
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"

namespace Game::Character {
class Player;
}

namespace Game::Vehicle {

class DrivableVehicle;

class IVehicleGunController {
public:
    virtual ~IVehicleGunController() = default;
    virtual void Init(DrivableVehicle* vehicle, Character::Player* driver) = 0;
    virtual void DeInit() = 0;
};

// A gun controller copied from `prefab` and parented to the vehicle with a zero local pose, its
// clean-up registered for the return; none without a template, a pool or a gun controller on it.
engine::GameObject* TakeGunController(DrivableVehicle& vehicle, engine::GameObject* prefab, Character::Player* driver);
// Back to the pool; `held` is forgotten.
void ReturnGunController(engine::Handle<engine::GameObject>& held);

}  // namespace Game::Vehicle
