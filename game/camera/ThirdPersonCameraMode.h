#pragma once
// The everyday camera: orbits the followed character at a distance, turns with the rotate
// input, swings after a character running sideways, levels the pitch while it moves, returns
// behind it after a pause in turning, pulls in toward the head when geometry blocks the view
// and nudges the view toward the auto-aim target while aiming. The big variant serves the
// large player models.
#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "game/camera/CameraMode.h"
#include "game/camera/ChaseSteps.h"
#include "game/input/InputFilter.h"

namespace Game::Character::Camera {

class ThirdPersonCameraMode : public CameraMode {
public:
    float AutoResetTimeout = 1;
    float AutoResetSpeed = 1;
    bool AutoReset = true;
    bool LerpFromLastPos = true;
    bool dbgRing = false;
    float AutoAimSensitivity = 1;
    float AutoAimDuration = 0.2f;

    Type GetType() const override { return Type::ThirdPerson; }
    void Init() override;
    void OnActivate() override;
    void Reset() override { activateTimeout = 1; }
    void GameUpdate() override;
    void FixedStepUpdate() override;
    void PostUpdate() override;

    const engine::Vector3& FollowPoint() const { return targetPos; }
    float RotX() const { return rotX; }
    float RotY() const { return rotY; }
    bool HasRotated() const { return hasRotated; }
    float CurrentAutoAimDuration() const { return currentAutoAimDuration; }

protected:
    // The big variant turns ten times faster per unit of input.
    virtual float RotationInputScale() const { return 0.1f; }
    // How far below "TargetOffset".y the look point sits.
    virtual float OffsetDrop() const { return 0.2f; }
    virtual void FindModeConfig();

private:
    engine::Transform* CamTransform() const;
    engine::Vector3 Offset() const;
    float Pitch() const;
    void SetPitch(float degrees);
    void CollisionStep();
    void FollowPointStep();
    void Rotate(const engine::Vector2& v);
    void FollowStep(float dt);
    void LevelPitch(float dt);
    void DirectionStep(float dt);
    void AutoReturn(engine::Vector3& dir, float dt);
    void AutoAimStep(float dt);

    bool rotationInput = false;
    float rotationInputTimeout = 0;
    bool hasRotated = false;
    float rotX = 0;
    float rotY = 0;
    float targetVelocity = 0;
    Chase::HeadPull pull;
    engine::Vector3 targetPos;
    engine::Vector3 lastTargetPos;
    engine::Vector3 springVelocity;
    engine::Handle<engine::GameObject> debugRing;
    float activateTimeout = 0;
    float resetTimeout = 0;
    Input::PositionFilter targetFilter{10, 1.0f};
    float currentAutoAimDuration = 0;
    bool currentAutoAimPerformed = false;
};

class ThirdPersonCameraModeBIG : public ThirdPersonCameraMode {
public:
    Type GetType() const override { return Type::ThirdPersonBig; }

protected:
    float RotationInputScale() const override { return 1.0f; }
    float OffsetDrop() const override { return 0.0f; }
    void FindModeConfig() override;
};

}  // namespace Game::Character::Camera
