/*
 * Builds the camera rig as a tree of objects under one root: input, camera with manager, fading,
 * effects and one object per mode. The order matters, as components are added after those they
 * look up. The manager gets its target before the modes exist, and the start mode is chosen last,
 * from the modes just created. The overload that takes a scene only checks where the objects will
 * go and then calls the other.
 */
#include "game/camera/CameraRig.h"

#include "engine/object/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "game/camera/CameraCollision.h"
#include "game/camera/CameraEffectKinds.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraModes.h"
#include "game/camera/ConfigTables.h"
#include "game/camera/EffectManager.h"
#include "game/camera/FlyCameraMode.h"
#include "game/camera/ThirdPersonCameraMode.h"
#include "game/camera/TransparencyManager.h"
#include "game/camera/VehicleCameraMode.h"
#include "game/input/CustomInput.h"
#include "game/input/FPSInput.h"
#include "game/input/InputManager.h"
#include "game/input/OrbitInput.h"
#include "game/input/RPGInput.h"
#include "game/input/RTSInput.h"
#include "game/input/ThirdPersonInput.h"

namespace Game::Character::Camera {

namespace {

template <class Mode, class Cfg>
Mode* AddMode(engine::GameObject* root, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    // Hanging the mode under the root makes it a sibling of the manager, which is where
    // RegisterModes searches.
    go->GetTransform()->SetParent(root->GetTransform(), false);
    // The parameter set goes on before the mode, so it is already on the object when FindConfig
    // searches there. Pass void for a mode without one.
    if constexpr (!std::is_same_v<Cfg, void>) {
        // The mode steps its own parameter set; the engine must not step it a second time.
        go->AddComponent<Cfg>()->SetEnabled(false);
    }
    return go->AddComponent<Mode>();
}

}  // namespace

CameraRig AddCameraRig(engine::Scene& scene, const CameraRigOptions& options) {
    engine::Engine& e = engine::Engine::Get();
    // A scene under construction takes precedence over the active one. A mismatch is only logged;
    // the rig is still built, in the receiving scene.
    engine::Scene* receiving = e.SceneBeingBuilt() ? e.SceneBeingBuilt() : e.ActiveScene();
    if (receiving != &scene)
        engine::Log::Warningf("AddCameraRig: scene '{}' is not the one receiving new objects", scene.Name());
    return AddCameraRig(options);
}

CameraRig AddCameraRig(const CameraRigOptions& options) {
    CameraRig rig;
    rig.root = engine::GameObject::Create("GameCamera");
    engine::Transform* rootT = rig.root->GetTransform();

    engine::Transform* target = options.target;
    if (!target) {
        // The marker is not parented to the root, so moving the rig leaves the followed point
        // where it is.
        engine::GameObject* marker = engine::GameObject::Create("CameraViewTarget");
        marker->GetTransform()->SetPosition(options.lookAt);
        target = marker->GetTransform();
    }

    // Presets first, so the slot table finds them when it is created.
    engine::GameObject* input = engine::GameObject::Create("CameraInput");
    input->GetTransform()->SetParent(rootT, false);
    input->AddComponent<Input::ThirdPersonInput>();
    input->AddComponent<Input::RTSInput>();
    input->AddComponent<Input::RPGInput>();
    input->AddComponent<Input::OrbitInput>();
    input->AddComponent<Input::FPSInput>();
    input->AddComponent<Input::CustomInput>();
    input->AddComponent<Input::InputManager>();

    engine::GameObject* camObject = engine::GameObject::Create("CameraManager");
    camObject->SetTag("MainCamera");
    camObject->GetTransform()->SetParent(rootT, false);
    camObject->GetTransform()->SetPosition(options.viewpoint);
    // Needs the position set above, since the direction is taken from there to the look point.
    camObject->GetTransform()->LookAt(options.lookAt);
    rig.camera = camObject->AddComponent<engine::Camera>();
    rig.manager = camObject->AddComponent<CameraManager>();
    // The modes below start with an empty Target and take this one from the manager in their Init.
    rig.manager->SetCameraTarget(target);
    camObject->AddComponent<CollisionConfig>();
    camObject->AddComponent<CameraCollision>();

    engine::GameObject* fading = engine::GameObject::Create("TransparencyManager");
    fading->GetTransform()->SetParent(rootT, false);
    fading->AddComponent<TransparencyManager>();

    engine::GameObject* effects = engine::GameObject::Create("CameraEffects");
    effects->GetTransform()->SetParent(rootT, false);
    effects->AddComponent<CameraEffects::EffectManager>();

    // The debug mode must stay first, because the fallback below uses modes[0].
    CameraMode* modes[] = {
        AddMode<DebugCameraMode, DebugConfig>(rig.root, "DebugMode"),
        AddMode<ThirdPersonCameraMode, ThirdPersonConfig>(rig.root, "ThirdPersonMode"),
        AddMode<ThirdPersonCameraModeBIG, ThirdPersonConfigBIG>(rig.root, "ThirdPersonModeBIG"),
        AddMode<DeadCameraMode, DeadConfig>(rig.root, "DeadMode"),
        AddMode<FPSCameraMode, FPSConfig>(rig.root, "FPSMode"),
        AddMode<ShopCameraMode, void>(rig.root, "ShopMode"),
        AddMode<EmptyCameraMode, EmptyConfig>(rig.root, "EmptyMode"),
        AddMode<FlyCameraMode, FlyConfig>(rig.root, "FlyMode"),
        AddMode<VehicleCameraMode, CarConfig>(rig.root, "VehicleMode"),
    };
    // Matches on the kind the mode reports, not on its object name: Type::None selects
    // "EmptyMode". If two modes reported the same kind, the later one would win.
    for (CameraMode* m : modes)
        if (m->GetType() == options.startMode) rig.manager->ActivateModeOnStart = engine::Handle<CameraMode>(m);
    // Without a start mode, ResetCameraMode would pass null to SetMode.
    if (!rig.manager->ActivateModeOnStart.Get()) {
        engine::Log::Errorf("AddCameraRig: no '{}' mode in the rig; starting with the debug mode",
                            Camera::TypeName(options.startMode));
        rig.manager->ActivateModeOnStart = engine::Handle<CameraMode>(modes[0]);
    }
    // The result holds plain pointers, which do not keep the objects alive.
    return rig;
}

}  // namespace Game::Character::Camera
