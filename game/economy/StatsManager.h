#pragma once
// The player's upgradable stats and the stamina gauge they size. Each stat's level (0 to 5)
// is kept in the profile under the stat's name; the value at that level comes from the
// upgrade tables, plus what worn items add.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "game/core/Singletons.h"
#include "game/economy/CharacterStat.h"
#include "game/economy/StatsList.h"
#include "game/economy/UpgradeList.h"

namespace Game::Shop {

class StatsManager : public engine::Behaviour {
public:
    int32_t TimeForFullStaminaRegeneration = 60;
    Character::Stats::CharacterStat stamina{"Stamina", 100, 0};
    // Authored with the player; empty here, so every stat reads 0 until it is set.
    UpgradeList upgradeValues;

    // The player's manager, or none.
    static StatsManager* Instance();

    // The value at the stat's level plus its bonus; 0 for a stat the tables lack.
    virtual float GetPlayerStat(StatsList stat) const;
    // The saved level; one stored outside 0..5 is clamped (logged and stored back).
    static int32_t GetStat(StatsList stat);
    // Stores the level and re-runs the manager's Init.
    static void SaveStat(StatsList stat, int32_t value);

    // Takes the instance slot when free, reloads the levels, resets stamina to its maximum.
    void Init();
    // Stamina's maximum from the stat, its regeneration a full gauge per
    // TimeForFullStaminaRegeneration seconds; current kept unless resetCurrent.
    void UpdateStats(bool resetCurrent);
    void UpdateSpentPoints();

    void Awake() override;
    void OnDestroy() override;

private:
    static GlobalComponent::SceneSlot<StatsManager> instance;
};

}  // namespace Game::Shop
