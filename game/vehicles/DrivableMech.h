#pragma once
// A walking mech: held upright (no pitch or roll) and armed through its pooled gun controller
// while the player drives it.
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/vehicles/DrivableVehicle.h"

namespace engine {
class Collider;
}

namespace Game::Mech {

class DrivableMech : public Vehicle::DrivableVehicle {
public:
    engine::Handle<engine::GameObject> GunControllerPrefab;
    // Mounts and targets read by the mech's controllers and gun.
    engine::Handle<engine::Transform> mainTarget;
    engine::Handle<engine::Collider> mainCollider;
    engine::Handle<engine::Transform> rotatedPart;
    engine::Handle<engine::Transform> fixCameraTarget;
    engine::Handle<engine::Transform> LasergunPoint1;
    engine::Handle<engine::Transform> LasergunPoint2;
    engine::Handle<engine::Transform> LauncherPoint1;
    engine::Handle<engine::GameObject> testObject;

    Vehicle::VehicleType GetVehicleType() const override { return Vehicle::VehicleType::Mech; }
    bool HasEnterAnimation() const override { return false; }
    bool HasExitAnimation() const override { return false; }

    engine::GameObject* GunController() const { return gunControll.Get(); }

    void Init() override;
    void DeInit() override;
    void Drive(Character::Player* driver) override;
    void GetOut() override;
    void FreezeRotation(bool freeze);

private:
    engine::Handle<engine::GameObject> gunControll;
};

}  // namespace Game::Mech
