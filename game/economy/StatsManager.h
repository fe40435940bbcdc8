#pragma once
// The player's upgradable stats. For now the read the movement controller makes; upgrades,
// spent points and the stamina gauge come with the player.
#include <cstdint>

#include "engine/object/Behaviour.h"
#include "game/economy/CharacterStat.h"
#include "game/core/Singletons.h"
#include "game/economy/StatsList.h"

namespace Game::Shop {

class StatsManager : public engine::Behaviour {
public:
    // The player's manager, or none.
    static StatsManager* Instance();

    int32_t TimeForFullStaminaRegeneration = 60;
    Character::Stats::CharacterStat stamina{"Stamina", 100, 0};

    // The current value of a stat. Until the upgrade tables exist: the gauges' sizes of a new
    // player, no regeneration or defence, and every multiplier at 1.
    virtual float GetPlayerStat(StatsList stat) const;
    // Takes the instance when unset, then UpdateStats(true).
    void Init();
    // The stamina gauge's maximum and regeneration from the stats; refilled when resetCurrent.
    void UpdateStats(bool resetCurrent);

    void Awake() override;
    void OnDestroy() override;

private:
    static GlobalComponent::SceneSlot<StatsManager> instance;
};

}  // namespace Game::Shop
