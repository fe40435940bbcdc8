#pragma once
// A weapon the holder carries. For now what the look-at pass reads while aiming; the weapon
// model and its slots come with the weapons.
#include "engine/math/Vector2.h"
#include "engine/object/Behaviour.h"

namespace Game::Weapons {

class Weapon : public engine::Behaviour {
public:
    // Look-at offset while aiming: x along the body's right, y along world up, both per unit
    // of distance to the look point.
    engine::Vector2 AimOffset;
    // Reach of a shot or swing, metres.
    float AttackDistance = 0;
};

}  // namespace Game::Weapons
