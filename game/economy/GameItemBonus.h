#pragma once
// A one-off bonus: money, or another weapon slot.
#include <cstdint>

#include "game/economy/GameItem.h"

namespace Game::Items {

enum class BonusTypes : int32_t { Money = 1, WeaponSlot = 2 };

class GameItemBonus : public GameItem {
public:
    BonusTypes BonusType = BonusTypes::Money;
    int32_t BonusValue = 1;

    GameItemBonus() { Type = ItemsTypes::Bonus; }

    // Money only while it fits under the money maximum.
    bool CanBeBought() const override;
    // (kind, value) or (kind).
    bool SameParametrWithOther(ItemParameters p) const override;
};

}  // namespace Game::Items
