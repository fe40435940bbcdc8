#pragma once
// Base of every achievement kind: a component below the quest manager's object that hears the
// game events while it is neither done nor rewarded. Every hook does nothing here; a kind
// overrides the ones it counts. Saving, loading, completion and the reward come with the
// achievement kinds.
#include <cstdint>
#include <string>

#include "engine/object/Behaviour.h"
#include "game/quests/IEvent.h"

namespace Game::GlobalComponent {

class Achievement : public engine::Behaviour, public Qwest::EventHooks {
public:
    // Progress record, stored under the achievement's name.
    struct SaveLoadAchievmentStruct {
        bool isDone = false;      // target met
        bool rewardDone = false;  // reward claimed
        int32_t achiveCounter = 0;
        int32_t achiveTarget = 0;  // 0: no progress bar

        SaveLoadAchievmentStruct() = default;
        SaveLoadAchievmentStruct(bool complite, int32_t counter, int32_t target, bool isReward)
            : isDone(complite), rewardDone(isReward), achiveCounter(counter), achiveTarget(target) {}
    };

    std::string achievementName = "NoNameAchievment";
    std::string achievementDiscription = "NoNameAchievment";
    SaveLoadAchievmentStruct achiveParams;

    Achievement() = default;
    Achievement(const Achievement&) = default;

    // A fresh start: not done, not rewarded, no progress; the target stays.
    virtual void Init();

    // No achievement reacts to purchases or equipping of single items.
    void BuyItemEvent(GameItem*) final {}
    void EquipItemEvent(GameItem*) final {}
};

}  // namespace Game::GlobalComponent
