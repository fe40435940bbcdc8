/*
 * Declares modes that are driven through the CameraMode interface and differ in which of its steps
 * they override. GetType gives the kind by which the rig picks its start mode. View angles are
 * kept per mode, so each mode has to load its own before it writes them to the camera.
 */
#pragma once
// The first-person, dead, shop, debug and empty camera modes.
#include "engine/object/GameObject.h"
#include "game/camera/CameraMode.h"

namespace Game::Character::Camera {

class DeadCameraMode : public CameraMode {
public:
    Type GetType() const override { return Type::Dead; }
    void Init() override;
    void OnActivate() override;
    void PostUpdate() override;

private:
    // Heading and elevation are in radians; angle is the turn added in the latest frame.
    float rotX = 0, rotY = 0, angle = 0;
};

class FPSCameraMode : public CameraMode {
public:
    Type GetType() const override { return Type::FPS; }
    void Init() override;
    void OnActivate() override;
    // Shows the target again, which would otherwise stay hidden under the next mode.
    void OnDeactivate() override { ShowTarget(true); }
    void SetCameraTarget(engine::Transform* target) override;
    // Turns the view back to the target's facing for a tenth of a second.
    void Reset() override { activateTimeout = 0.1f; }
    void PostUpdate() override;
    void ShowTarget(bool show);
    bool TargetHidden() const { return targetHide; }

private:
    engine::Vector3 EyePosition() const;
    void Rotate(float x, float y);
    void FaceTarget();
    float rotX = 0, rotY = 0;
    bool targetHide = false;
    // Seconds left of following the target's facing. It keeps falling below zero, and PostUpdate
    // waits for that before hiding the target.
    float activateTimeout = 0;
};

class ShopCameraMode : public CameraMode {
public:
    // Share of the remaining way covered per frame.
    float CameraSpeed = 0.01f;
    Type GetType() const override { return Type::Shop; }
    void Init() override;
    void SetCameraTarget(engine::Transform* target) override;
    // This mode looks up no parameter set, so there is nothing to select.
    void SetCameraConfigMode(std::string_view) override {}
    void GameUpdate() override;
    engine::GameObject* PositionFinder() const { return positionFinder.Get(); }

private:
    void PlaceFinder();
    engine::Handle<engine::GameObject> positionFinder;
};

class DebugCameraMode : public CameraMode {
public:
    Type GetType() const override { return Type::Debug; }
    void Init() override;
    void OnActivate() override;
    void PostUpdate() override;

private:
    float rotX = 0, rotY = 0;
};

class EmptyCameraMode : public CameraMode {
public:
    Type GetType() const override { return Type::None; }
    void Init() override;
};

}  // namespace Game::Character::Camera
