#pragma once
// On the group of states that throws a driver out: near the end of the throw the flag that
// started it is cleared, once per entry of the group.
#include <cstdint>

#include "engine/animation/StateMachineBehaviour.h"

namespace Game::NPC {

class ForceGetOutReset : public engine::StateMachineBehaviour {
public:
    static constexpr float ResetTime = 0.9f;

    void OnStateMachineEnter(engine::Animator& animator, int32_t stateMachinePathHash) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t layer) override;

private:
    bool reseted = false;
};

}  // namespace Game::NPC
