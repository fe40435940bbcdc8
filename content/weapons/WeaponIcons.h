#pragma once
// Slot pictures of the weapons, drawn as light silhouettes on a clear square: each shape is a
// few round-ended strokes that may thicken from one end to the other.
#include <initializer_list>
#include <memory>
#include <string_view>

#include "engine/math/Vector2.h"

namespace engine {
class Sprite;
}

namespace Content {

class WeaponIcons {
public:
    static constexpr int32_t kSize = 64;

    // From a (radius ra) to b (radius rb), in units of the square (0 .. 1, y up).
    struct Stroke {
        engine::Vector2 a, b;
        float ra, rb;
    };

    static std::shared_ptr<engine::Sprite> Silhouette(std::string_view name, std::initializer_list<Stroke> strokes);
    static std::shared_ptr<engine::Sprite> Fists();
    static std::shared_ptr<engine::Sprite> Bat();
    // A faint ring: a slot with nothing in it.
    static std::shared_ptr<engine::Sprite> EmptySlot();
};

}  // namespace Content
