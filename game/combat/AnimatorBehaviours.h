#pragma once
// The state behaviours the bodies' animator controllers name. The player's two are the clock
// of its attacks: the body only asks, the animation decides when the attack happens. The
// NPC ones and the forced exit live with the NPCs and are registered from here as well, so
// that every controller naming them loads.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/object/Handle.h"

namespace Game::Weapons {

class WeaponController;

// On the shooting states: fires on the state's first update and again after each re-arm
// past normalised time 0.9; the weapon's cooldown limits the shots.
class ShootingAssistant : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t layer) override;

private:
    void WeaponControllerInitialize(engine::Animator& animator);

    engine::Handle<WeaponController> weaponController;
    bool shooted = false;
};

// On the melee states: tells the holder once per entry which strike ("Melee") is playing.
class MeleeHitAssistant : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t layer) override;

private:
    void Find(engine::Animator& animator);

    engine::Handle<WeaponController> weaponController;
    int32_t previousInteger = 0;
    int32_t meleeAttackState = 0;
};

struct AnimatorBehaviours {
    static constexpr std::array<std::string_view, 5> Names = {
        "ShootingAssistant", "MeleeHitAssistant", "NPCShootingAssistant", "NPCMeleeHitAssistant", "ForceGetOutReset"};
    // Registers the names not registered yet; a behaviour already there stays.
    static void Register();
};

}  // namespace Game::Weapons
