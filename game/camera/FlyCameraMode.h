#pragma once
// The chase camera of gliding and of a rope launch into flight: it follows a smoothed point
// behind the player and measures the speed from that point each frame; behind the player it
// takes the pitch of the averaged flight direction.
#include "game/camera/ChaseCameraMode.h"

namespace Game::Character::Camera {

class FlyCameraMode : public ChaseCameraMode {
public:
    Type GetType() const override { return Type::Fly; }
    void GameUpdate() override;
    void PostUpdate() override;

protected:
    void FindModeConfig() override;
    float RestPitch() const override { return VelocityElevation(); }
    void AfterCollisionStep() override;
};

}  // namespace Game::Character::Camera
