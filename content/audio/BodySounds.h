#pragma once
// The humanoid body's sounds, synthesised as PCM and registered as WAV resources, so that the
// body loads them by name (engine::AudioClip::Load("Sounds/Footsteps/Step1")): soft thuds of a
// sole on pavement and splashes of a swimming stroke, a few variants of each.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace Content {

struct BodySounds {
    static constexpr std::array<const char*, 4> Footsteps = {"Sounds/Footsteps/Step1", "Sounds/Footsteps/Step2",
                                                             "Sounds/Footsteps/Step3", "Sounds/Footsteps/Step4"};
    static constexpr std::array<const char*, 3> Splashes = {"Sounds/Swim/Splash1", "Sounds/Swim/Splash2",
                                                            "Sounds/Swim/Splash3"};
    static constexpr int32_t Rate = 22050;

    // Registers every clip under its name; repeating it changes nothing.
    static void Register();
    // One variant (0-based); each variant differs in pitch, length and grain.
    static std::shared_ptr<engine::AudioClip> MakeFootstep(int32_t variant);
    static std::shared_ptr<engine::AudioClip> MakeSplash(int32_t variant);
};

}  // namespace Content
