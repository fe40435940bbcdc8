#pragma once
// The chase cameras of fast movement (driving, flight): they keep the view where the player
// turned it, and after a pause in turning swing toward the direction of travel with an
// accelerating turn; they pull back as the speed grows. The kinds differ in where the
// velocity comes from, the pitch they return to and how the follow point is smoothed.
#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/camera/CameraMode.h"
#include "game/camera/ChaseSteps.h"
#include "game/input/InputFilter.h"

namespace Game::Character::Camera {

class ChaseCameraMode : public CameraMode {
public:
    bool LerpFromLastPos = true;
    bool dbgRing = false;

    void Init() override;
    void OnActivate() override;
    void Reset() override { activateTimeout = 1; }
    void FixedStepUpdate() override;
    void PostUpdate() override;

    const engine::Vector3& FollowPoint() const { return targetPos; }
    const engine::Vector3& TargetVelocity() const { return targetVelocity; }
    float RollbackDistance() const { return rollbackDistance; }
    bool AutoCameraVelocityTurn() const { return autoCameraVelocityTurn; }
    float AutoRotSpeed() const { return autoRotSpeed; }

protected:
    // Finds this kind's parameter set on the mode's object.
    virtual void FindModeConfig() = 0;
    // The elevation (radians, up positive) the view takes behind the target and returns to.
    virtual float RestPitch() const = 0;
    // How many times the plain turn rate the automatic turn may step, for `angle` degrees left.
    virtual float TurnStepScale(float angle) const {
        (void)angle;
        return 1;
    }
    // Each physics step after the collision step: the follow point (and the velocity, where
    // the kind measures it there).
    virtual void AfterCollisionStep() = 0;

    engine::Transform* CamTransform() const;
    // Adds a velocity sample.
    void SetVelocity(const engine::Vector3& v);
    // Elevation (radians, up positive) of the averaged velocity.
    float VelocityElevation() const;

    engine::Vector3 targetPos;
    engine::Vector3 lastTargetPos;
    engine::Vector3 springVelocity;
    engine::Vector3 targetVelocity;
    Input::PositionFilter targetFilter{10, 1.0f};
    Input::PositionFilter velocityFilter{10, 1.0f};
    engine::Handle<engine::GameObject> debugRing;

private:
    engine::Vector3 Offset() const;
    void CollisionStep();
    void Turn(float dt);
    void AutoTurn(float dt);

    bool rotationInput = false;
    float rotationInputTimeout = 0;
    float rotX = 0;
    float rotY = 0;
    Chase::HeadPull pull;
    float rollbackDistance = 0;
    float activateTimeout = 0;
    float resetTimeout = 0;
    bool autoCameraVelocityTurn = false;
    float autoRotSpeed = 0;
};

}  // namespace Game::Character::Camera
