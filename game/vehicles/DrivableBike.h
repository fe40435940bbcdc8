#pragma once
// A bicycle: no pool set-up of its own, the player's body rides it, and its collisions neither
// hurt nor sound (a hard one may throw the rider through its controller).
#include "engine/object/Handle.h"
#include "game/vehicles/DrivableVehicle.h"

namespace engine {
class Animator;
class Behaviour;
}  // namespace engine

namespace Game::Vehicle {

class DrivableBike : public DrivableVehicle {
public:
    engine::Handle<engine::Transform> metarig;
    engine::Handle<engine::Transform> DriverStatPoint;
    // The rider's crash sensor; on only while the player rides.
    engine::Handle<engine::Behaviour> BikeTrigger;

    VehicleType GetVehicleType() const override { return VehicleType::Bicycle; }
    bool HasEnterAnimation() const override { return false; }
    bool HasExitAnimation() const override { return false; }
    bool IsControlsPlayerAnimations() const override { return true; }

    void Init() override {}
    void Drive(Character::Player* driver) override;
    void GetOut() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Animator* animator() const;
};

// Switches a crash sensor on (and sets it up when it is poolable) or off.
void EnableBikeTrigger(engine::Behaviour* trigger, bool enabled);

}  // namespace Game::Vehicle
