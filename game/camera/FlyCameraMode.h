#pragma once
// The chase camera of gliding and of a rope launch into flight: keeps the view where the
// player turned it, and after a pause in turning swings toward the direction of travel with an
// accelerating turn; it pulls back as the speed grows.
#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/camera/CameraMode.h"
#include "game/camera/ChaseSteps.h"
#include "game/input/InputFilter.h"

namespace Game::Character::Camera {

class FlyCameraMode : public CameraMode {
public:
    bool LerpFromLastPos = true;
    bool dbgRing = false;

    Type GetType() const override { return Type::Fly; }
    void Init() override;
    void OnActivate() override;
    void Reset() override { activateTimeout = 1; }
    void GameUpdate() override;
    void FixedStepUpdate() override;
    void PostUpdate() override;

    const engine::Vector3& FollowPoint() const { return targetPos; }
    const engine::Vector3& TargetVelocity() const { return targetVelocity; }
    float RollbackDistance() const { return rollbackDistance; }
    bool AutoCameraVelocityTurn() const { return autoCameraVelocityTurn; }
    float AutoRotSpeed() const { return autoRotSpeed; }

private:
    engine::Transform* CamTransform() const;
    engine::Vector3 Offset() const;
    // Elevation (radians, up positive) of the averaged velocity.
    float VelocityElevation() const;
    void CollisionStep();
    void FollowPointStep();
    void Turn(float dt);
    void AutoTurn(float dt);

    bool rotationInput = false;
    float rotationInputTimeout = 0;
    float rotX = 0;
    float rotY = 0;
    engine::Vector3 targetVelocity;
    Chase::HeadPull pull;
    float rollbackDistance = 0;
    engine::Vector3 targetPos;
    engine::Vector3 lastTargetPos;
    engine::Vector3 springVelocity;
    engine::Handle<engine::GameObject> debugRing;
    float activateTimeout = 0;
    float resetTimeout = 0;
    Input::PositionFilter targetFilter{10, 1.0f};
    Input::PositionFilter velocityFilter{10, 1.0f};
    bool autoCameraVelocityTurn = false;
    float autoRotSpeed = 0;
};

}  // namespace Game::Character::Camera
