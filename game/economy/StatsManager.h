#pragma once
// The player's upgradable stats. For now the read the movement controller makes; upgrades,
// spent points and the stamina gauge come with the player.
#include "engine/object/Behaviour.h"
#include "game/core/Singletons.h"
#include "game/economy/StatsList.h"

namespace Game::Shop {

class StatsManager : public engine::Behaviour {
public:
    // The player's manager, or none.
    static StatsManager* Instance();

    // The current value of a stat; every multiplier stands at 1 until upgrades exist.
    virtual float GetPlayerStat(StatsList stat) const;

    void Awake() override;
    void OnDestroy() override;

private:
    static GlobalComponent::SceneSlot<StatsManager> instance;
};

}  // namespace Game::Shop
