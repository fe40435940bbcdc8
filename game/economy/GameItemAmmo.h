#pragma once
// An ammunition pack: its kind selects the shared reserve, its stack is what one pack holds.
#include "game/combat/WeaponTypes.h"
#include "game/economy/GameItem.h"

namespace Game::Items {

class GameItemAmmo : public GameItem {
public:
    Weapons::AmmoTypes AmmoType = Weapons::AmmoTypes::None;

    GameItemAmmo() { Type = ItemsTypes::PatronContainer; }
};

}  // namespace Game::Items
