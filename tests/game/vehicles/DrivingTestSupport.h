#pragma once
// What the driving tests share: the two virtual axes the car controller reads, and a door
// animator controller with the parameters the car's get-in and get-out set.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationClipLibrary.h"
#include "engine/animation/AnimatorController.h"
#include "engine/input/VirtualInput.h"
#include "game/vehicles/CarController.h"

namespace drivingtest {

inline constexpr const char* kDoorClip = "Test/CarDoorIdle";

// Fresh axes, both registered.
inline void ResetDrivingAxes() {
    engine::VirtualInput::ResetAll();
    for (const char* axis : {Game::Vehicle::CarController::SteerAxeName, Game::Vehicle::CarController::ThrottleAxeName})
        engine::VirtualInput::RegisterVirtualAxis(axis);
}

inline void SetDrivingAxes(float throttle, float steer = 0) {
    engine::VirtualInput::SetAxis(Game::Vehicle::CarController::ThrottleAxeName, throttle);
    engine::VirtualInput::SetAxis(Game::Vehicle::CarController::SteerAxeName, steer);
}

// Registers its idle clip; UnregisterDoorClip() in the tear-down.
inline std::shared_ptr<const engine::AnimatorController> DoorController() {
    auto clip = std::make_shared<engine::AnimationClip>(kDoorClip);
    clip->SetLength(1);
    engine::AnimationClipLibrary::Register(clip);
    std::string error;
    auto c = engine::AnimatorController::Parse(
        R"({"parameters": [{"name": "EnterInCar", "type": "Bool"}, {"name": "LeftOpen", "type": "Trigger"},
                           {"name": "RightOpen", "type": "Trigger"}],
            "layers": [{"name": "Base", "states": [{"name": "Idle", "motion": "Test/CarDoorIdle"}]}]})",
        "CarDoor", error);
    EXPECT_NE(c, nullptr) << error;
    return c;
}

inline void UnregisterDoorClip() { engine::AnimationClipLibrary::Unregister(kDoorClip); }

}  // namespace drivingtest
