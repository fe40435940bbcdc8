#pragma once
// The upgradable stats: per stat the value at each upgrade level 0 to 5, the level the player
// has bought and the bonus worn items add.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/BaseListScriptable.h"
#include "game/economy/StatsList.h"

namespace Game::Shop {

struct StatsMas {
    static constexpr int32_t MaxLevel = 5;

    std::string name;
    StatsList stat = StatsList::none;
    std::array<float, MaxLevel + 1> values{};
    // The current level.
    int32_t SpentPoints = 0;
    float bonusvalue = 0;

    float ActualValue() const;
};

class UpgradeList : public GlobalComponent::BaseListScriptable<StatsMas> {
public:
    UpgradeList() = default;
    explicit UpgradeList(std::vector<StatsMas> entries) { m_Details = std::move(entries); }

    // The first entry of that stat, or none.
    StatsMas* GetStatMas(StatsList stat);
    const StatsMas* GetStatMas(StatsList stat) const;
    void ResetBonusValues();
    std::vector<StatsMas>& Entries() { return m_Details; }
};

}  // namespace Game::Shop
