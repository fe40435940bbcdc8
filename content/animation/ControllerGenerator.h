#pragma once
// Writes the animator controllers of the humanoids (the player, combat NPCs, quiet
// walkers and the ragdoll get-up) and of the car's doors as controller files for the data folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/animation/CarDoorClips.h"

namespace Content {

class ControllerGenerator {
public:
    // Resource names under "Controllers/".
    static constexpr std::string_view kPlayer = "Player";
    static constexpr std::string_view kSmartHumanoid = "SmartHumanoid";
    static constexpr std::string_view kQuietWalker = "QuietWalker";
    static constexpr std::string_view kRagdollWakeUp = "RagdollWakeUp";
    // The car's doors (CarDoorClips).
    static constexpr std::string_view kCarDoors = CarDoorClips::kControllerName;

    static std::vector<std::string> Names();
    // Controller JSON text; empty for an unknown name.
    static std::string Build(std::string_view name);
    // The state behaviours the controllers name; the game registers them.
    static std::vector<std::string> BehaviourNames();
    // Writes <dataFolder>/Controllers/<Name>.json for each; false (and a log line) on failure.
    static bool WriteAll(const std::filesystem::path& dataFolder);
};

}  // namespace Content
