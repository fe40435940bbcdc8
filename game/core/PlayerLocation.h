#pragma once
// Where the player stands, for the end-of-run digest and tools. Empty until the player is
// built: the player's manager sets the source when it comes into play and clears it after.
#include <functional>
#include <optional>

#include "engine/math/Vector3.h"

namespace Game::GlobalComponent {

struct PlayerLocation {
    static inline std::function<std::optional<engine::Vector3>()> Source;
    static std::optional<engine::Vector3> Current() { return Source ? Source() : std::nullopt; }
};

}  // namespace Game::GlobalComponent
