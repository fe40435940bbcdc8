#include "content/camera/PlayerCamera.h"

#include "engine/object/GameObject.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraRig.h"
#include "game/camera/ConfigFile.h"
#include "game/camera/ConfigTables.h"
#include "game/camera/ThirdPersonCameraMode.h"

namespace Content {

using namespace Game::Character::Camera;

std::string PlayerCamera::TunedParameters(bool big) {
    ConfigModes table = ConfigTables::ThirdPerson(big);
    TransitionTable transitions;
    for (auto& [mode, params] : table) {
        if (ConfigParam* p = params.Find("TargetOffset")) p->vector3 = kTargetOffset;
        if (ConfigParam* p = params.Find("Distance")) p->value = kDistance;
        if (ConfigParam* p = params.Find("DefaultYRotation")) p->value = kDefaultPitch;
        transitions.Put(mode, Config::DefaultTransition);
    }
    return ConfigFile::Write(table, transitions);
}

namespace {
template <class Cfg>
void TuneMode(const CameraRig& rig, const char* object, bool big) {
    engine::Transform* t = rig.root ? rig.root->GetTransform()->Find(object) : nullptr;
    Cfg* cfg = t ? t->GetGameObject()->GetComponent<Cfg>() : nullptr;
    if (!cfg) return;
    // Read when no parameter file overrides it; reloaded now for a rig that is already awake.
    cfg->ResourceAsset = PlayerCamera::TunedParameters(big);
    cfg->LoadDefault();
}
}  // namespace

void PlayerCamera::Tune(const CameraRig& rig) {
    TuneMode<ThirdPersonConfig>(rig, "ThirdPersonMode", false);
}

void PlayerCamera::Follow(const CameraRig& rig, engine::Transform* body) {
    if (rig.manager && body) rig.manager->SetCameraTarget(body);
}

}  // namespace Content
