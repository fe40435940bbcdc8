#pragma once
// A weapon of the catalogue: the template the holder copies into a slot.
#include <cstdint>

#include "engine/object/Handle.h"
#include "game/economy/GameItem.h"

namespace Game::Weapons {
class Weapon;
}

namespace Game::Items {

class GameItemWeapon : public GameItem {
public:
    // The largest damage among the catalogue's weapons is capped here.
    static constexpr float DamageLimit = 300;
    // The catalogue's extremes, for the shop's comparison bars; they only grow.
    static float maxDamage;
    static float minAttackDelay;

    engine::Handle<Weapons::Weapon> Weapon;
    int32_t AmmoCount = 50;

    GameItemWeapon() { Type = ItemsTypes::Weapon; }

    void Init() override;
    bool SameParametrWithOther(ItemParameters p) const override {
        const auto* weapon = ParameterAt<engine::Handle<Weapons::Weapon>>(p, 0);
        return weapon && *weapon == Weapon;
    }
};

}  // namespace Game::Items
