#pragma once
// Slot pictures of the weapons, drawn as light silhouettes with a darker rim on a clear
// square: a few round-ended strokes that may thicken from one end to the other, or the side
// outline of a model.
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>

#include "engine/math/Vector2.h"

namespace engine {
class Sprite;
}

namespace Content {

class MeshBuilder;

class WeaponIcons {
public:
    static constexpr int32_t kSize = 64;

    // From a (radius ra) to b (radius rb), in units of the square (0 .. 1, y up).
    struct Stroke {
        engine::Vector2 a, b;
        float ra, rb;
    };

    static std::shared_ptr<engine::Sprite> Silhouette(std::string_view name, std::initializer_list<Stroke> strokes);
    static std::shared_ptr<engine::Sprite> Silhouette(std::string_view name, std::span<const Stroke> strokes);
    // A model seen from its left side, its +z to the right and +y up, fitted into the square:
    // a gun's own outline.
    static std::shared_ptr<engine::Sprite> Profile(std::string_view name, const MeshBuilder& mesh);
    static std::shared_ptr<engine::Sprite> Fists();
    static std::shared_ptr<engine::Sprite> Bat();
    // A glowing blade over its hilt and guard.
    static std::shared_ptr<engine::Sprite> PlasmaBlade();
    // Two eyes throwing their beams.
    static std::shared_ptr<engine::Sprite> EyeBeams();
    // A faint ring: a slot with nothing in it.
    static std::shared_ptr<engine::Sprite> EmptySlot();
};

}  // namespace Content
