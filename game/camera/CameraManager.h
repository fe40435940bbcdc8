#pragma once
// Owns the scene camera, runs one camera mode at a time and blends the camera from the
// previous mode's pose to the new one's. Its late step runs after every other late mover.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "game/camera/CameraMode.h"
#include "game/camera/CameraModeType.h"

#include "engine/render/Camera.h"
#include "game/core/Singletons.h"

namespace Game::Character::Camera {

class CameraManager : public engine::Behaviour {
public:
    // Late enough that every other LateUpdate has moved its objects first.
    static constexpr int ExecutionOrder = 10000;
    using OnTransitionFinished = std::function<void()>;

    struct CameraTransform {
        engine::Vector3 pos;
        engine::Quaternion rot = engine::Quaternion::Identity();
        float fov = 60;
        engine::Vector3 posVel;
        engine::Vector3 rotVel;
        float fovVel = 0;
        float timeout = 0;
        float speedRatio = 1;
        static CameraTransform From(const engine::Camera& camera);
        // One blend step toward the camera's pose; true when the blend has ended.
        bool Interpolate(engine::Camera& camera, float speed, float timeMax);
    };

    float NormalTransitionSpeed = 0.5f;
    float NormalTransitionTimeMax = 1.0f;
    float FastTransitionSpeed = 0.2f;
    float FastTransitionTimeMax = 0.5f;
    bool FastTranslation = false;
    engine::Handle<CameraMode> ActivateModeOnStart;
    static inline const engine::Vector3 PointBounds{0.1f, 0.1f, 0.1f};

    static CameraManager* Instance();
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    engine::Camera* NexilCamera() const { return nexilCamera.Get(); }
    void SetNexilCamera(engine::Camera* camera) { nexilCamera = engine::Handle<engine::Camera>(camera); }
    engine::Transform* CameraTarget() const { return cameraTarget.Get(); }

    CameraMode* SetMode(CameraMode* mode, bool fastTranslation = false);
    // An unregistered kind logs an error and keeps the current mode.
    CameraMode* SetMode(Type modeType, bool fastTranslation = false);
    // Null (error logged) for an unregistered kind.
    CameraMode* GetCameraModeByType(Type type) const;
    CameraMode* ResetCameraMode() { return SetMode(ActivateModeOnStart.Get(), false); }
    CameraMode* GetCurrentCameraMode() const { return currMode.Get(); }
    void SetCameraTarget(engine::Transform* target);
    void SetCameraStatus(bool status);
    void SetDefaultConfiguration(Type type, std::string_view configName);
    bool IsInCameraFrustrum(const engine::Vector3& point) const;
    int32_t RegisterTransitionCallback(OnTransitionFinished callback);
    void UnregisterTransitionCallback(int32_t id);
    float TransitionSpeed() const { return FastTranslation ? FastTransitionSpeed : NormalTransitionSpeed; }
    float TransitionTimeMax() const { return FastTranslation ? FastTransitionTimeMax : NormalTransitionTimeMax; }
    void SetCameraOptimization(bool status) { fixedUpdateOptimization = status; }
    void Initialize() {}
    bool InTransition() const { return transition; }
    // Registers every mode among the children of this object's parent.
    void RegisterModes();

private:
    engine::Handle<engine::Camera> nexilCamera;
    engine::Handle<engine::Transform> cameraTarget;
    std::array<engine::Handle<CameraMode>, kTypeCount> cameraModes{};
    bool transition = false;
    engine::Handle<CameraMode> currMode;
    CameraTransform oldModeTransform;
    std::vector<std::pair<int32_t, OnTransitionFinished>> finishedCallbak;
    int32_t nextCallbackId = 1;
    bool fixedUpdateOptimization = false;
    bool registered = false;
    static Game::GlobalComponent::FoundByType<CameraManager> instance;
};

}  // namespace Game::Character::Camera
