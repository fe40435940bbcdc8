#pragma once
// One line that sums up where a run ended: a hash of the active scene's objects (names,
// active flags, world positions to the millimetre, depth first) and where the player stands.
// Two runs that played alike print the same line.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {
class Scene;
}

namespace App {

struct RunDigest {
    std::string scene;
    uint64_t hash = 0;
    int64_t objects = 0;
    std::optional<engine::Vector3> player;
};

RunDigest DigestScene(const engine::Scene& scene, std::optional<engine::Vector3> player);
// "digest 0123456789abcdef of 120 objects in "Menu"", then "; player at (x, y, z)" when known.
std::string DigestLine(const RunDigest& digest);

}  // namespace App
