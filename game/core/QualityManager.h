#pragma once
// Graphics quality: four levels, each an engine quality level (6..9), a camera far clip and a
// camera switch; the lowest also thins the traffic. Stored in the saved profile and applied at
// the game scene's start.
#include <cstdint>
#include <functional>

#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "game/core/Singletons.h"

namespace engine {
class Camera;
}

namespace Game::GlobalComponent {

enum class QualityLvls : int32_t { Low = 0, Mid = 1, High = 2, Ultra = 3 };

class QualityManager : public engine::Behaviour {
public:
    static constexpr int32_t LowQualityLevelIndex = 6, MidQualityLevelIndex = 7, HighQualityLevelIndex = 8,
                             UltraQualityLevelIndex = 9;
    static constexpr int32_t LowQualityClipPlane = 150, MidQualityClipPlane = 250, HighQualityClipPlane = 450,
                             UltraQualityClipPlane = 650;
    static constexpr int32_t MinFarClipPlane = 150, MaxFarClipPlane = 650;
    static constexpr int32_t MinCountVehicles = 3, MaxCountVehicles = 10, MinCountPedestrians = 3,
                             MaxCountPedestrians = 10;

    static engine::Delegate<void()>& updateQuality();

    // Throws "QualityManager is not initialized" without one.
    static QualityManager& Instance();

    static int32_t QualityLevel();
    static int32_t FarClipPlane();
    static bool CameraOptimization();
    static int32_t CountVehicles();
    static int32_t CountPedestrians();
    static QualityLvls QualityLvl();

    static void ChangeQuality(int32_t level, bool setNow);
    static void ChangeQuality(QualityLvls lvl, bool setNow);
    static void SetQuality(int32_t level, int32_t farClip, bool change, bool setCameraOptimization);
    void ChangeCameraCliping(float farClip);
    // Back to the scene's haze for the current view distance, whatever the argument (the
    // underwater view calls it when it ends).
    static void ChangeFog(bool disable);
    // Linear haze that thickens from half the view distance and hides everything before the
    // far clip, so the view never ends in a cut-off street.
    static void FitFogToFarClip(float farClip);
    static void SetCountVehicles(int32_t value);
    static void SetCountPedestrians(int32_t value);

    // The camera manager's rendering camera, else the main camera; none without either.
    static engine::Camera* RenderingCamera();

    // Where the camera rig plugs in: its rendering camera and its optimisation switch.
    struct CameraRigHooks {
        engine::Camera* (*renderingCamera)() = nullptr;
        void (*setCameraOptimization)(bool) = nullptr;
    };
    static CameraRigHooks& CameraRig();

    // Where the traffic manager plugs in, and an extra listener of the camera switch (none: skipped).
    static inline std::function<void(int32_t vehicles, int32_t pedestrians)> TrafficCounts;
    static inline std::function<void(bool)> SetCameraOptimizationHook;

    // The stored level made a preset index: outside 6..9 it is clamped into range.
    static int32_t SafeEngineLevel(int32_t level);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Whoever changes the view distance, the haze follows it.
    void LateUpdate() override;

private:
    static void Apply(int32_t level, int32_t farClip, bool cameraOptimization);
    static void ChangeTrafficDensity(int32_t qualityLevel);
    static Game::GlobalComponent::SceneSlot<QualityManager> instance;
    static float fittedFarClip;
};

}  // namespace Game::GlobalComponent
