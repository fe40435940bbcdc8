#pragma once
// Marks an object the camera passes through, for every mode or only the listed ones.
#include <vector>

#include "engine/object/Component.h"
#include "game/camera/CameraModeType.h"

namespace Game::Character::Camera {

class IgnoreCollision : public engine::Component {
public:
    std::vector<Type> NeededCameraMods;
    bool IsWorkingForCurrentCamera() const;
};

// Its object's colliders are faded instead of blocking the camera.
class TransparentCollision : public engine::Component {};

// A trigger collider on its object blocks the camera like a solid one.
class TriggerCollision : public engine::Component {};

}  // namespace Game::Character::Camera
