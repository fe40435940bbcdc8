#pragma once
// The countdown of a timed quest. For now what a death asks of it: the countdown ended; the
// countdown itself comes with the timed quests, and without one running nothing happens.
namespace Game::GlobalComponent::Qwest {

class QwestTimerManager {
public:
    static void EndCountdown() {}
};

}  // namespace Game::GlobalComponent::Qwest
