#pragma once
// Every clip of the biped under "Humanoid/...", the events the game listens for, and the
// lengths that the game's timers must agree with.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace Content {

class HumanoidClips {
public:
    // Methods the clips call by name at set frames.
    static constexpr const char* kClimbStartEvent = "ClimbStart";  // vault lift begins
    static constexpr const char* kClimbEndEvent = "ClimbEnd";      // vault lift done
    static constexpr const char* kSmashEvent = "Smash";            // ground smash lands
    static constexpr const char* kStartTweakEvent = "StartTweak";  // seat may take the skeleton
    static constexpr const char* kExitAnimStartEvent = "ExitAnimStart";  // a vehicle exit begins

    static constexpr float kGetUpFromBackLength = 2.0f;
    static constexpr float kGetUpFromChestLength = 1.8f;
    static constexpr float kGetOnMotorcycleLength = 2.0f;
    static constexpr float kJumpOutOfCarLength = 1.05f;
    static constexpr float kNpcGetOutLength = 2.8f;
    static constexpr float kCorpseFallLength = 1.7f;

    // Builds every clip (deterministic; about eighty).
    static std::vector<std::shared_ptr<engine::AnimationClip>> Build();
    // Puts them in the engine's clip library; idempotent.
    static void Register();
};

}  // namespace Content
