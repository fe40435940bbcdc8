#pragma once
// Base of the camera modes. The camera manager drives the active one: GameUpdate each
// frame, PostUpdate late in the frame, FixedStepUpdate each physics step.
#include <string>
#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "game/camera/CameraModeType.h"
#include "game/camera/Config.h"

#include "engine/render/Camera.h"
namespace Game::Character::Input { class InputManager; }

namespace Game::Character::Camera {

class CameraCollision;

class CameraMode : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> Target;
    bool EnableLiveGUI = false;
    std::string DefaultConfiguration = "Default";

    virtual Type GetType() const = 0;
    virtual void Init();
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void SetCameraTarget(engine::Transform* target) { Target = engine::Handle<engine::Transform>(target); }
    virtual void SetCameraConfigMode(std::string_view modeName);
    virtual void Reset() {}
    virtual void GameUpdate();
    virtual void FixedStepUpdate() {}
    virtual void PostUpdate() {}
    // Developer overlay: the profiler's stopwatch results down the right of the screen.
    void OnGUI() override;

    void EnableCollision(bool status);
    void EnableOrthoCamera(bool status);
    bool IsOrthoCamera() const;
    engine::Vector3 GetTargetHeadPos() const;
    float GetZoomFactor() const;
    Config* Configuration() const { return config.Get(); }
    const engine::Vector3& CameraTargetPoint() const { return cameraTarget; }
    float TargetDistance() const { return targetDistance; }

protected:
    // Finds the parameter set of kind T on this object.
    template <class T>
    void FindConfig() { config = engine::Handle<Config>(GetComponent<T>()); }

    engine::Handle<CameraCollision> collision;
    engine::Handle<Input::InputManager> InputManager;
    engine::Handle<engine::Camera> NexilCamera;
    engine::Handle<Config> config;
    engine::Vector3 cameraTarget;
    float targetDistance = 0;
    bool disableInput = false;
};

}  // namespace Game::Character::Camera
