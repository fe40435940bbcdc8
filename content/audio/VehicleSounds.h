#pragma once
// A car's sounds, synthesised as PCM and registered as WAV resources under their names: the
// engine as seamless loops, one per engine-sound step from idle to high revs (the driving
// controller pitches each from 0.7 to about 2), the gear-shift clunk, the brake squeal loop
// and the doors opening (latch click, hinge) and closing (a solid thump).
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Content {

struct CarSounds {
    // Idle first, rising in revs.
    std::vector<std::shared_ptr<engine::AudioClip>> EngineSounds;
    std::shared_ptr<engine::AudioClip> GearShiftSound, BrakeSound, DoorOpen, DoorClose;
};

struct VehicleSounds {
    static constexpr const char* Engine0 = "Sounds/Vehicles/Engine0";
    static constexpr const char* Engine1 = "Sounds/Vehicles/Engine1";
    static constexpr const char* Engine2 = "Sounds/Vehicles/Engine2";
    static constexpr const char* Engine3 = "Sounds/Vehicles/Engine3";
    static constexpr const char* Engine4 = "Sounds/Vehicles/Engine4";
    static constexpr std::array<const char*, 5> EngineSteps = {Engine0, Engine1, Engine2, Engine3, Engine4};
    static constexpr const char* GearShift = "Sounds/Vehicles/GearShift";
    static constexpr const char* Brake = "Sounds/Vehicles/Brake";
    static constexpr const char* DoorOpen = "Sounds/Vehicles/DoorOpen";
    static constexpr const char* DoorClose = "Sounds/Vehicles/DoorClose";
    static constexpr std::array<const char*, 9> All = {Engine0,   Engine1, Engine2,  Engine3,  Engine4,
                                                       GearShift, Brake,   DoorOpen, DoorClose};
    static constexpr int32_t Rate = 22050;

    // Registers every clip under its name; repeating it changes nothing.
    static void Register();
    // A fresh clip by name; null (and a logged error) for an unknown name.
    static std::shared_ptr<engine::AudioClip> Make(std::string_view name);
};

// The car's clips, registered and loaded once; the same set on every call.
const CarSounds& GetCarSounds();

}  // namespace Content
