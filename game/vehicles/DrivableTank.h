#pragma once
// A tank: its gun controller comes from the pool while the player drives, it runs NPCs over,
// and blasts push it with the heavy-vehicle factor.
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/vehicles/DrivableVehicle.h"

namespace engine {
class WheelCollider;
}

namespace Game::Vehicle {

class DrivableTank : public DrivableVehicle {
public:
    static constexpr float RunOverDamage = 100;

    engine::Handle<engine::GameObject> GunController;
    // Track geometry and gun objects, read by the tank's controllers.
    std::vector<engine::Handle<engine::Transform>> WheelTransformLeft;
    std::vector<engine::Handle<engine::Transform>> WheelTransformsRight;
    std::vector<engine::Handle<engine::WheelCollider>> WheelCollidersLeft;
    std::vector<engine::Handle<engine::WheelCollider>> WheelCollidersRight;
    std::vector<engine::Handle<engine::Transform>> UselessGearTransformsLeft;
    std::vector<engine::Handle<engine::Transform>> UselessGearTransformsRight;
    std::vector<engine::Handle<engine::Transform>> TrackBoneTransformsLeft;
    std::vector<engine::Handle<engine::Transform>> TrackBoneTransformsRight;
    engine::Handle<engine::GameObject> TrackObjectLeft;
    engine::Handle<engine::GameObject> TrackObjectRight;
    engine::Handle<engine::GameObject> ExhaustGasPoint;
    engine::Handle<engine::GameObject> Tower;
    engine::Handle<engine::GameObject> MainGun;
    engine::Handle<engine::GameObject> MainGunOut;

    VehicleType GetVehicleType() const override { return VehicleType::Tank; }
    bool HasEnterAnimation() const override { return false; }
    bool HasExitAnimation() const override { return false; }

    void Drive(Character::Player* driver) override;
    void GetOut() override;
    void DeInit() override;
    void SpecificCollision(const engine::Collision& collision) override;

    engine::GameObject* GunControll() const { return gunControll.Get(); }

protected:
    engine::Handle<engine::GameObject> gunControll;
};

}  // namespace Game::Vehicle
