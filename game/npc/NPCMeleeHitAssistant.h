#pragma once
// On a combat NPC's melee states: one blow per entry, of the strike the animator plays.
#include <cstdint>

#include "game/npc/NPCShootingAssistant.h"

namespace Game::NPC {

class NPCMeleeHitAssistant : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t layer) override;

private:
    NPCWeaponFinder finder;
    int32_t meleeAttackState = 0;
    bool hitted = false;
};

}  // namespace Game::NPC
