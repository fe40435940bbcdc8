/*
 * Decides whether an object's ignore mark applies now: an empty list matches every mode, and a
 * filled one matches nothing while no manager or current mode exists.
 */
#include "game/camera/IgnoreCollision.h"

#include <algorithm>

#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"

namespace Game::Character::Camera {

bool IgnoreCollision::IsWorkingForCurrentCamera() const {
    if (NeededCameraMods.empty()) return true;
    CameraManager* manager = CameraManager::Instance();
    CameraMode* mode = manager ? manager->GetCurrentCameraMode() : nullptr;
    if (!mode) return false;
    return std::find(NeededCameraMods.begin(), NeededCameraMods.end(), mode->GetType()) != NeededCameraMods.end();
}

}  // namespace Game::Character::Camera
