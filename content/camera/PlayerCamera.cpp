/*
 * Turns the built-in camera tables into parameter text with this game's distances, offsets, pitch
 * and turning rates, and hands that text to the config components found under the rig. Each text
 * is made from a table passed by value, edited mode by mode and written out with a default
 * transition per mode. Tuning and following are separate steps, and both do nothing when the part
 * of the rig they need is absent.
 */
#include "content/camera/PlayerCamera.h"

#include "engine/object/GameObject.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRig.h"
#include "game/camera/ConfigFile.h"
#include "game/camera/ConfigTables.h"
#include "game/camera/ThirdPersonCameraMode.h"

namespace Content {

using namespace Game::Character::Camera;

namespace {

// Where the driving view sits per vehicle kind: behind and above a body of that size.
struct VehicleView {
    const char* mode;
    float distance;
    engine::Vector3 offset;
    float pitch;  // degrees down
};
// Matched by name against the modes of the car table. A mode not listed keeps that table's
// distance, offset and pitch, and gets only the slower turning.
constexpr VehicleView kVehicleViews[] = {
    {"Default", 5.5f, {0, 1.4f, 0}, 10},
    {"Bike", 3.5f, {0, 1.3f, 0}, 8},
    {"Tank", 8.0f, {0, 2.4f, 0}, 12},
    {"Helicopter", 10.0f, {0, 2.0f, 0}, 15},
};

// Changes only a parameter the mode already has; a missing one is neither added nor reported.
void SetValue(ParamTable& params, const char* name, float value) {
    if (ConfigParam* p = params.Find(name)) p->value = value;
}
void SetOffset(ParamTable& params, const engine::Vector3& offset) {
    if (ConfigParam* p = params.Find("TargetOffset")) p->vector3 = offset;
}

// The table's parameter text with each config mode edited.
template <class Edit>
std::string Rewrite(ConfigModes table, Edit edit) {
    TransitionTable transitions;
    for (auto& [mode, params] : table) {
        edit(std::string_view(mode), params);
        transitions.Put(mode, Config::DefaultTransition);
    }
    return ConfigFile::Write(table, transitions);
}

// Multiplies instead of setting, so it must run once on a freshly fetched table: a second run
// would leave 0.01 of the rate.
void ChaseLook(ParamTable& params) {
    for (const char* rate : {"RotationSpeedX", "RotationSpeedY"})
        if (ConfigParam* p = params.Find(rate)) p->value *= PlayerCamera::kChaseLookScale;
}

template <class Cfg>
void TuneMode(const CameraRig& rig, const char* object, const std::string& parameters) {
    // The object name must match a child of the rig's root that carries a Cfg; otherwise the mode
    // keeps its settings silently.
    engine::Transform* t = rig.root ? rig.root->GetTransform()->Find(object) : nullptr;
    Cfg* cfg = t ? t->GetGameObject()->GetComponent<Cfg>() : nullptr;
    if (!cfg) return;
    // Read when no parameter file overrides it; reloaded now for a rig that is already awake.
    cfg->ResourceAsset = parameters;
    // Must follow the assignment above, since the new text is what it should load.
    cfg->LoadDefault();
}
}  // namespace

std::string PlayerCamera::TunedParameters(bool big) {
    return Rewrite(ConfigTables::ThirdPerson(big), [](std::string_view, ParamTable& params) {
        SetOffset(params, kTargetOffset);
        SetValue(params, "Distance", kDistance);
        SetValue(params, "DefaultYRotation", kDefaultPitch);
    });
}

std::string PlayerCamera::VehicleParameters() {
    return Rewrite(ConfigTables::Car(), [](std::string_view mode, ParamTable& params) {
        ChaseLook(params);
        for (const VehicleView& v : kVehicleViews) {
            if (mode != v.mode) continue;
            SetValue(params, "Distance", v.distance);
            SetOffset(params, v.offset);
            SetValue(params, "DefaultYRotation", v.pitch);
        }
    });
}

std::string PlayerCamera::FlyParameters() {
    return Rewrite(ConfigTables::Fly(), [](std::string_view, ParamTable& params) { ChaseLook(params); });
}

void PlayerCamera::Tune(const CameraRig& rig) {
    TuneMode<ThirdPersonConfig>(rig, "ThirdPersonMode", TunedParameters(false));
    TuneMode<CarConfig>(rig, "VehicleMode", VehicleParameters());
    TuneMode<FlyConfig>(rig, "FlyMode", FlyParameters());
}

void PlayerCamera::Follow(const CameraRig& rig, engine::Transform* body) {
    if (rig.manager && body) rig.manager->SetCameraTarget(body);
}

}  // namespace Content
