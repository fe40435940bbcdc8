#pragma once
// What fast flight looks like: glowing trails from the hero's hands and feet while it
// super-flies, and speed lines streaming past the edges of the view when the body is fast.
namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace Content {

class FlightEffects {
public:
    static constexpr const char* kTrailsName = "FlyVFX";
    static constexpr const char* kSpeedLinesName = "SpeedLines";
    // The lines show from this speed and reach the view's edge in full at the fastest flight.
    static constexpr float kLinesFromSpeed = 12.0f;
    static constexpr float kLinesFullSpeed = 30.0f;

    // Under the body's root, one trail on each hand and foot bone.
    static engine::GameObject* AddTrails(engine::GameObject& body);
    // In front of the camera, out of sight behind it until the body is fast.
    static engine::GameObject* AddSpeedLines(engine::Camera& camera);
};

}  // namespace Content
