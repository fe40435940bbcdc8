#pragma once
// Base of every quest task kind. Every game-event hook does nothing here; a kind overrides
// the ones it reacts to. The task's own life (start, finish, restart) comes with the task base.
#include "game/quests/IEvent.h"

namespace Game::GlobalComponent::Qwest {

class BaseTask : public EventHooks {
public:
    BaseTask() = default;
    BaseTask(const BaseTask&) = default;
    BaseTask& operator=(const BaseTask&) = default;
    ~BaseTask() override = default;
};

}  // namespace Game::GlobalComponent::Qwest
