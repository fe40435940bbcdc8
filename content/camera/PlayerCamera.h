#pragma once
// The game scene's third-person camera: its tuning (a look point over the player's right
// shoulder, so the ray through the crosshair at the centre of the screen passes beside the
// body) and pointing the rig at the player's body.
#include <string>

#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace Game::Character::Camera {
struct CameraRig;
}

namespace Content {

class PlayerCamera {
public:
    // Over the right shoulder at head height: sideways well clear of the body's 0.3 m capsule
    // and its arms, so no crosshair ray at rest touches the player.
    static constexpr engine::Vector3 kTargetOffset{0.7f, 1.8f, 0.0f};
    static constexpr float kDistance = 3.0f;
    // Degrees, positive = pitched down.
    static constexpr float kDefaultPitch = 8.0f;

    // The chase modes (driving, flight) turn by a unit of look input as far as the on-foot
    // mode, which takes this share of it.
    static constexpr float kChaseLookScale = 0.1f;

    // The parameter text the scene's third-person mode starts from.
    static std::string TunedParameters(bool big);
    // The parameter texts of the scene's driving and flight modes.
    static std::string VehicleParameters();
    static std::string FlyParameters();
    // Gives the rig's third-person, driving and flight modes their tuning (the big models keep
    // the built-in one).
    static void Tune(const Game::Character::Camera::CameraRig& rig);
    // The rig follows the body from now on.
    static void Follow(const Game::Character::Camera::CameraRig& rig, engine::Transform* body);
};

}  // namespace Content
