#pragma once
// One quest: a chain of tasks of which one runs at a time. For now what the game events need:
// its names, the countdown that makes it a timed quest, the running task and where it
// puts the player.
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "game/quests/BaseTask.h"

namespace Game::GlobalComponent::Qwest {

class Qwest {
public:
    // Unique key in the saved table of completed quests.
    std::string Name;
    std::string QwestTitle;
    // Seconds; above 0 makes a timed quest.
    float TimerValue = 0.0f;
    // The running task; set before the quest becomes active.
    std::shared_ptr<BaseTask> currentTask;
    // The quest places the player at its own point (after a death, too).
    bool UsePlayerTaskPoint = false;
    engine::Vector3 PlayerPosition;

    bool IsTimeQwest() const { return TimerValue > 0.0f; }
    BaseTask* GetCurrentTask() const { return currentTask.get(); }
};

}  // namespace Game::GlobalComponent::Qwest
