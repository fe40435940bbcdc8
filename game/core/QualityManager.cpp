/*
 * Turns a quality choice into an engine level, camera far clip, fog, camera switch and traffic
 * counts. ChangeQuality picks a preset; SetQuality applies it to the running scene if asked, then
 * stores it in BaseProfile and fires updateQuality. Start sends the stored values down the same
 * path. The getters read the profile, not a member, so they need no manager in the scene.
 * fittedFarClip links FitFogToFarClip with LateUpdate, which refits the fog when the camera's far
 * clip has moved.
 */
#include "game/core/QualityManager.h"

#include <algorithm>

#include "engine/object/Routine.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "game/core/BaseProfile.h"
#include "game/core/NotInitializedException.h"
#include "game/core/WaitingPanelController.h"

namespace Game::GlobalComponent {

Game::GlobalComponent::SceneSlot<QualityManager> QualityManager::instance{"QualityManager"};
float QualityManager::fittedFarClip = 0;

engine::Delegate<void()>& QualityManager::updateQuality() {
    // Built on the first call, so a subscriber can bind whatever the order in which statics are
    // initialised.
    static engine::Delegate<void()> event;
    return event;
}

QualityManager& QualityManager::Instance() {
    return instance.Require();
}

int32_t QualityManager::QualityLevel() {
    const int32_t stored = BaseProfile::ResolveValue<int32_t>("QualityLevel", 8);
    const int32_t safe = SafeEngineLevel(stored);
    // The corrected level is written back so that later reads find a valid one and log no further
    // error: a stored 12 becomes 9, a stored 2 becomes 6.
    if (safe != stored) BaseProfile::StoreValue<int32_t>(safe, "QualityLevel");
    return safe;
}
int32_t QualityManager::FarClipPlane() {
    return BaseProfile::ResolveSetting<int32_t>("FarClipPlane", 450, MinFarClipPlane, MaxFarClipPlane);
}
bool QualityManager::CameraOptimization() { return BaseProfile::ResolveValue<bool>("CameraOptimization", false); }
int32_t QualityManager::CountVehicles() {
    return BaseProfile::ResolveSetting<int32_t>("MaxCountVehicles", 5, MinCountVehicles, MaxCountVehicles);
}
int32_t QualityManager::CountPedestrians() {
    return BaseProfile::ResolveSetting<int32_t>("MaxCountPedestrians", 5, MinCountPedestrians, MaxCountPedestrians);
}

QualityLvls QualityManager::QualityLvl() {
    switch (QualityLevel()) {
        case 7: return QualityLvls::Mid;
        case 8: return QualityLvls::High;
        case 9: return QualityLvls::Ultra;
        // Only 6 arrives here, as QualityLevel returns 6..9.
        default: return QualityLvls::Low;
    }
}

int32_t QualityManager::SafeEngineLevel(int32_t level) {
    const int32_t safe = std::clamp(level, LowQualityLevelIndex, UltraQualityLevelIndex);
    if (safe != level) engine::Log::Errorf("QualityManager: stored quality level {} is no preset; {} is used", level, safe);
    return safe;
}

void QualityManager::ChangeQuality(int32_t level, bool setNow) {
    switch (level) {
        case 7: SetQuality(7, MidQualityClipPlane, setNow, false); break;
        case 8: SetQuality(8, HighQualityClipPlane, setNow, false); break;
        case 9: SetQuality(9, UltraQualityClipPlane, setNow, false); break;
        // Any level other than 7, 8 or 9 gets the lowest preset, the only one that turns the
        // camera switch on.
        default: SetQuality(6, LowQualityClipPlane, setNow, true); break;
    }
}

void QualityManager::ChangeQuality(QualityLvls lvl, bool setNow) {
    switch (lvl) {
        case QualityLvls::Low: ChangeQuality(6, setNow); break;
        case QualityLvls::Mid: ChangeQuality(7, setNow); break;
        case QualityLvls::High: ChangeQuality(8, setNow); break;
        case QualityLvls::Ultra: ChangeQuality(9, setNow); break;
    }
}

QualityManager::CameraRigHooks& QualityManager::CameraRig() {
    static CameraRigHooks hooks;
    return hooks;
}

engine::Camera* QualityManager::RenderingCamera() {
    // An unset hook and a hook that returns null both fall through to the main camera.
    if (const auto rig = CameraRig().renderingCamera)
        if (engine::Camera* cam = rig()) return cam;
    return engine::Camera::Main();
}

// Changes the scene and stores nothing. Fog and camera get the same distance, so the next
// LateUpdate sees no difference to correct.
void QualityManager::Apply(int32_t level, int32_t farClip, bool cameraOptimization) {
    engine::QualitySettings::SetQualityLevel(SafeEngineLevel(level));
    FitFogToFarClip(static_cast<float>(farClip));
    if (engine::Camera* cam = RenderingCamera()) cam->SetFarClipPlane(static_cast<float>(farClip));
    if (const auto rig = CameraRig().setCameraOptimization) rig(cameraOptimization);
    if (SetCameraOptimizationHook) SetCameraOptimizationHook(cameraOptimization);
}

void QualityManager::SetQuality(int32_t level, int32_t farClip, bool change, bool setCameraOptimization) {
    if (change) {
        // Two ends of frame later, behind the waiting panel, as changing the level stalls a frame.
        if (WaitingPanelController* waiting = WaitingPanelController::Instance()) {
            waiting->StartWaiting(
                [level, farClip, setCameraOptimization] { Apply(level, farClip, setCameraOptimization); });
        } else if (QualityManager* q = instance.Get()) {
            // The values are coroutine parameters, not captures: parameters are copied into the
            // coroutine's frame, while this temporary lambda and its captures are gone before the
            // first resume.
            q->StartRoutine([](int32_t l, int32_t f, bool c) -> engine::Routine {
                co_await engine::WaitForEndOfFrame{};
                co_await engine::WaitForEndOfFrame{};
                Apply(l, f, c);
            }(level, farClip, setCameraOptimization));
        } else {
            Apply(level, farClip, setCameraOptimization);
        }
    }
    // Runs even when change is false, so the traffic counts go out at once while the other
    // settings are only stored.
    ChangeTrafficDensity(level);
    BaseProfile::StoreValue<int32_t>(level, "QualityLevel");
    BaseProfile::StoreValue<int32_t>(farClip, "FarClipPlane");
    BaseProfile::StoreValue<bool>(setCameraOptimization, "CameraOptimization");
    // Fired after the stores because listeners read the profile back: QualityButton through
    // QualityLvl, QualitySlider through FarClipPlane. The scene itself may still be waiting for
    // Apply.
    updateQuality().Invoke();
}

void QualityManager::ChangeCameraCliping(float farClip) {
    // The fraction is dropped first, so camera, profile and fog share one whole number: 299.7
    // becomes 299 for all three.
    const int32_t f = static_cast<int32_t>(farClip);
    if (engine::Camera* cam = RenderingCamera()) cam->SetFarClipPlane(static_cast<float>(f));
    BaseProfile::StoreValue<int32_t>(f, "FarClipPlane");
    FitFogToFarClip(static_cast<float>(f));
}

void QualityManager::ChangeFog(bool) {
    const engine::Camera* cam = RenderingCamera();
    FitFogToFarClip(cam ? cam->FarClipPlane() : static_cast<float>(FarClipPlane()));
}

void QualityManager::FitFogToFarClip(float farClip) {
    // Written as a negated test so that NaN is turned away too; farClip <= 0 would let it through.
    if (!(farClip > 0)) return;
    fittedFarClip = farClip;
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    // For a far clip of 450 the fog starts at 225 and is complete at 414, short of the clipping
    // distance.
    engine::RenderSettings::SetFogStartDistance(0.5f * farClip);
    engine::RenderSettings::SetFogEndDistance(0.92f * farClip);
}

void QualityManager::SetCountVehicles(int32_t value) {
    BaseProfile::StoreValue<int32_t>(std::clamp(value, MinCountVehicles, MaxCountVehicles), "MaxCountVehicles");
    if (TrafficCounts) TrafficCounts(value, CountPedestrians());
}

void QualityManager::SetCountPedestrians(int32_t value) {
    BaseProfile::StoreValue<int32_t>(std::clamp(value, MinCountPedestrians, MaxCountPedestrians),
                                     "MaxCountPedestrians");
    if (TrafficCounts) TrafficCounts(CountVehicles(), value);
}

void QualityManager::ChangeTrafficDensity(int32_t qualityLevel) {
    // The lowest level overwrites the stored counts with 3, so a later move to a higher level
    // keeps 3 until the counts are set again. The other levels send the stored counts out once
    // more.
    if (qualityLevel == 6) {
        SetCountPedestrians(3);
        SetCountVehicles(3);
    } else {
        SetCountPedestrians(CountPedestrians());
        SetCountVehicles(CountVehicles());
    }
}

void QualityManager::Awake() {
    instance.Take(this);
    // The value is static and outlives a scene; zero keeps LateUpdate idle until fog has been
    // fitted in this one.
    fittedFarClip = 0;
}

void QualityManager::LateUpdate() {
    const engine::Camera* cam = RenderingCamera();
    // Comparing with the last fitted distance avoids rewriting the fog settings each frame. If the
    // far clip goes from 450 to 300, the next pass moves the fog to 150..276.
    if (cam && cam->FarClipPlane() != fittedFarClip && fittedFarClip > 0) FitFogToFarClip(cam->FarClipPlane());
}

// Uses SetQuality, not ChangeQuality, so a far clip chosen on the slider is kept and not replaced
// by the preset's distance.
void QualityManager::Start() { SetQuality(QualityLevel(), FarClipPlane(), true, CameraOptimization()); }

void QualityManager::OnDestroy() {
    instance.Release(this);
}

}  // namespace Game::GlobalComponent
