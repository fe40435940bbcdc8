#pragma once
// A gun. For now what the aiming service reads; firing comes with the ranged weapons.
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "game/combat/Weapon.h"

namespace Game::Weapons {

class RangedWeapon : public Weapon {
public:
    // Where shots start.
    engine::Handle<engine::Transform> Muzzle;
    // The aiming service keeps a muzzle ray that points backwards instead of taking the camera's.
    bool IgnoreMuzzleDirection = false;
};

}  // namespace Game::Weapons
