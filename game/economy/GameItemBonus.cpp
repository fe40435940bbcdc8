/*
 * Decides whether a bonus may be bought and whether it matches the kind, and optionally the value,
 * being looked for.
 */
#include "game/economy/GameItemBonus.h"

#include "game/economy/PlayerInfoManager.h"

namespace Game::Items {

bool GameItemBonus::CanBeBought() const {
    if (BonusType != BonusTypes::Money) return true;
    using Game::GlobalComponent::PlayerInfoManager;
    // The sum is taken in 64 bits so it cannot overflow; landing exactly on the maximum is
    // allowed.
    return int64_t(PlayerInfoManager::Money()) + BonusValue <= PlayerInfoManager::MoneyMaxValue;
}

bool GameItemBonus::SameParametrWithOther(ItemParameters p) const {
    if (p.size() != 1 && p.size() != 2) return false;
    const BonusTypes* type = ParameterAt<BonusTypes>(p, 0);
    if (!type || *type != BonusType) return false;
    if (p.size() == 1) return true;
    const int32_t* value = ParameterAt<int32_t>(p, 1);
    return value && *value == BonusValue;
}

}  // namespace Game::Items
