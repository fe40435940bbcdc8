#pragma once
// The chase camera of a driven vehicle: the driving controller makes the vehicle the camera
// target, selects this mode and then its parameter set ("Default", "Bike", "Tank",
// "Helicopter"). The speed is the vehicle's, measured each physics step; the view rests at
// "DefaultYRotation" and the automatic turn speeds up as it closes on the direction of travel.
#include "game/camera/ChaseCameraMode.h"

namespace Game::Character::Camera {

class VehicleCameraMode : public ChaseCameraMode {
public:
    Type GetType() const override { return Type::ThirdPersonVehicle; }
    void Init() override;

protected:
    void FindModeConfig() override;
    float RestPitch() const override;
    float TurnStepScale(float angle) const override;
    void AfterCollisionStep() override;

private:
    // The target's position at the last physics step.
    engine::Vector3 lastRawTargetPos;
};

}  // namespace Game::Character::Camera
