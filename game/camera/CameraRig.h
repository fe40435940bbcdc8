#pragma once
// Builds the camera rig: the root "GameCamera" with the manager's camera, the collision,
// the input slot table, the effects and one object per camera mode beside the manager.
#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "game/camera/CameraModeType.h"

namespace engine { class Scene; class Camera; class Transform; }

namespace Game::Character::Camera {

class CameraManager;

struct CameraRigOptions {
    engine::Vector3 viewpoint{0, 1.7f, 0};
    engine::Vector3 lookAt{0, 1.7f, 10};
    Type startMode = Type::Debug;
    // What the modes follow; a marker object at lookAt when none is given.
    engine::Transform* target = nullptr;
};

struct CameraRig {
    engine::GameObject* root = nullptr;
    CameraManager* manager = nullptr;
    engine::Camera* camera = nullptr;
};

// Creates the rig in the scene receiving new objects (call it from a scene builder, or at
// run time). The scene argument names where it must go and is checked against that.
CameraRig AddCameraRig(engine::Scene& scene, const CameraRigOptions& options = {});
CameraRig AddCameraRig(const CameraRigOptions& options = {});

}  // namespace Game::Character::Camera
