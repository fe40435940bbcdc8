#pragma once
// A car: grounded while a wheel touches, anti-roll from the wheels' compression, the doors
// opened for a crew that leaves, and the door sounds the door animation calls.
#include <vector>

#include "engine/object/Handle.h"
#include "game/vehicles/DrivableVehicle.h"

namespace engine {
class AudioSource;
class WheelCollider;
}  // namespace engine

namespace Game::Vehicle {

class SteeringWheels;

class DrivableCar : public DrivableVehicle {
public:
    engine::Handle<engine::AudioSource> OpenSource;
    engine::Handle<engine::AudioSource> CloseSource;
    bool HasEnterAnim = true;
    bool HasExitAnim = true;

    bool HasEnterAnimation() const override { return HasEnterAnim; }
    bool HasExitAnimation() const override { return HasExitAnim; }

    // Every wheel of the car rolls free (a yanked car).
    void ReleaseBrakes();

    void CheckLocationOnGround() override;
    void ApplyStabilization(float force) override;
    void OpenVehicleDoor(VehicleDoor door, bool isGettingIn) override;
    void Drive(Character::Player* driver) override;
    void DeInit() override;

    void OpenDoorSound();
    void CloseDoorSound();
    // The door animation holds the car for the first half of its time.
    bool WhileDoorOpenLock() const { return whileDoorOpenLock; }
    bool IsAbleToEnter() override;

    void Awake() override;

protected:
    engine::Routine ReturnToPoolVehicleSpecific(float t);
    void ReturnHeldVehicleSpecific();

    engine::Handle<SteeringWheels> steeringWheels;
    std::vector<engine::Handle<engine::WheelCollider>> wheels;
    engine::Handle<VehicleSpecific> vehicleSpecific;
    bool whileDoorOpenLock = false;
};

}  // namespace Game::Vehicle
