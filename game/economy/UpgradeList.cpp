#include "game/economy/UpgradeList.h"

#include <algorithm>

namespace Game::Shop {

float StatsMas::ActualValue() const {
    // A level from outside the table reads as the nearest one it has.
    return values[size_t(std::clamp(SpentPoints, 0, MaxLevel))] + bonusvalue;
}

StatsMas* UpgradeList::GetStatMas(StatsList stat) {
    for (StatsMas& s : m_Details)
        if (s.stat == stat) return &s;
    return nullptr;
}

const StatsMas* UpgradeList::GetStatMas(StatsList stat) const {
    return const_cast<UpgradeList*>(this)->GetStatMas(stat);
}

void UpgradeList::ResetBonusValues() {
    for (StatsMas& s : m_Details) s.bonusvalue = 0;
}

}  // namespace Game::Shop
