#pragma once
// The car's doors swinging on their hinges, and the animator controller that plays them:
// a trigger per door opens it, and the bool "EnterInCar" picks getting in (the door opens and
// shuts behind the driver) or getting out (it stays open while the driver climbs out). The
// clips call "OpenDoor" when a door leaves its frame and "CloseDoor" when it shuts.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Content {

class CarDoorClips {
public:
    static constexpr std::string_view kControllerName = "CarDoors";
    // Door hinges under the animated object.
    static constexpr const char* kModel = "Model";
    static constexpr const char* kLeftDoor = "LeftDoor";
    static constexpr const char* kRightDoor = "RightDoor";
    static constexpr const char* kLeftDoorPath = "Model/LeftDoor";
    static constexpr const char* kRightDoorPath = "Model/RightDoor";
    static constexpr const char* kEnterInCar = "EnterInCar";
    static constexpr const char* kLeftOpen = "LeftOpen";
    static constexpr const char* kRightOpen = "RightOpen";
    static constexpr const char* kOpenEvent = "OpenDoor";
    static constexpr const char* kCloseEvent = "CloseDoor";
    // Degrees a door swings out (about the car's up axis).
    static constexpr float kOpenDegrees = 62.0f;
    static constexpr float kGetInLength = 1.6f;
    static constexpr float kGetOutLength = 2.4f;

    // "CarDoors/Closed", "CarDoors/LeftGetIn", "CarDoors/LeftGetOut", "CarDoors/RightGetIn",
    // "CarDoors/RightGetOut".
    static std::vector<std::shared_ptr<engine::AnimationClip>> Build();
    // Into the clip library; cheap to repeat.
    static void Register();
    // The controller's JSON text.
    static std::string Controller();
    // The open door's hinge turn: the left door swings out to the left, the right one to the right.
    static float OpenYaw(bool left) { return left ? kOpenDegrees : -kOpenDegrees; }
};

}  // namespace Content
