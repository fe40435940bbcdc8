#pragma once
// On a combat NPC's shooting states: the animation says when the shot leaves. One shot when
// the state starts and one more each further pass of its clip.
#include <cstdint>

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/object/Handle.h"

namespace Game::NPC {

class SmartHumanoidController;
class SmartHumanoidWeaponController;

// The weapon hand of the combat controller now driving the animator's NPC; kept while that
// controller keeps running, looked up again once it stopped.
class NPCWeaponFinder {
public:
    SmartHumanoidWeaponController* Find(engine::Animator& animator);

private:
    engine::Handle<SmartHumanoidController> controller;
    engine::Handle<SmartHumanoidWeaponController> weaponController;
};

class NPCShootingAssistant : public engine::StateMachineBehaviour {
public:
    // Past this share of a pass the next shot is armed.
    static constexpr float RearmTime = 0.9f;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t layer) override;

    // The behaviours of the combat NPCs' animator, under the names its controller gives.
    static void RegisterNPCBehaviours();

private:
    NPCWeaponFinder finder;
    bool shooted = false;
    // The pass whose re-arm already happened; normalised time counts the passes.
    int32_t rearmedPass = -1;
};

}  // namespace Game::NPC
