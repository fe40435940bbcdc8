/*
 * Turns animator state callbacks into attacks by the NPC's weapon controller, and registers these
 * behaviours by name. The shooting and melee behaviours reach that controller through their own
 * finder, which caches it between calls. Entering a state resets a flag, and the first update
 * after that does the work and sets it again. Shooting alone clears its flag within a state, so it
 * repeats while the clip loops.
 */
#include "game/npc/NPCShootingAssistant.h"

#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/object/Time.h"
#include "game/combat/Weapon.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/ForceGetOutReset.h"
#include "game/npc/NPCMeleeHitAssistant.h"
#include "game/npc/SmartHumanoidController.h"
#include "game/npc/SmartHumanoidWeaponController.h"

namespace Game::NPC {

SmartHumanoidWeaponController* NPCWeaponFinder::Find(engine::Animator& animator) {
    // A controller that went back to its pool no longer speaks for the NPC.
    if (const SmartHumanoidController* c = controller.Get(); !c || !c->IsInited()) {
        // Both handles are dropped together, because the weapon controller's handle could still
        // resolve after its owner stopped. An empty cache passes through here too.
        controller.Reset();
        weaponController.Reset();
    }
    if (weaponController.Get()) return weaponController.Get();
    BaseNPC* npc = animator.GetComponent<BaseNPC>();
    if (!npc) npc = animator.GetComponentInParent<BaseNPC>();
    // The cast gives null when the NPC is driven by another kind of controller. Nothing is cached
    // then, so the next call searches again.
    auto* smart = npc ? dynamic_cast<SmartHumanoidController*>(npc->CurrentController()) : nullptr;
    if (!smart || !smart->IsInited()) return nullptr;
    controller = engine::Handle<SmartHumanoidController>(smart);
    weaponController = smart->WeaponController;
    return weaponController.Get();
}

void NPCShootingAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t) {
    const SmartHumanoidWeaponController* weapons = finder.Find(animator);
    // The speed is the inverse of the delay: an AttackDelay of 0.5 plays the clip at 2, one of 2
    // at 0.5.
    const Weapons::Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
    // No weapon or no delay: the clip keeps its own pace.
    animator.SetFloat("ShootSpeed", weapon && weapon->AttackDelay > 0 ? 1 / weapon->AttackDelay : 1.f);
    shooted = false;
    // One less than the current pass, so the pass being entered can still re-arm.
    rearmedPass = int32_t(std::floor(state.normalizedTime)) - 1;
}

void NPCShootingAssistant::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t) {
    if (engine::Time::TimeScale() == 0) return;
    if (!shooted) {
        if (SmartHumanoidWeaponController* weapons = finder.Find(animator)) weapons->InvokedAttack();
        // Set even when no controller was found: that shot is lost, not retried on the next
        // update.
        shooted = true;
    }
    const float pass = std::floor(state.normalizedTime);
    // Entered at 0, the state fires on its first update. At 0.95 pass 0 differs from -1, so the
    // shot is re-armed and leaves on the next update; at 0.98 pass 0 is already recorded and
    // nothing more happens until 1.9 is passed.
    if (state.normalizedTime - pass > RearmTime && int32_t(pass) != rearmedPass) {
        rearmedPass = int32_t(pass);
        shooted = false;
    }
}

void NPCShootingAssistant::RegisterNPCBehaviours() {
    using Registry = engine::StateMachineBehaviourRegistry;
    Registry::Register<NPCShootingAssistant>("NPCShootingAssistant");
    Registry::Register<NPCMeleeHitAssistant>("NPCMeleeHitAssistant");
    Registry::Register<ForceGetOutReset>("ForceGetOutReset");
}

void NPCMeleeHitAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
    finder.Find(animator);
    // Read once on entry, so a change of the parameter during the state does not alter the strike.
    meleeAttackState = animator.GetInteger("Melee");
    hitted = false;
}

void NPCMeleeHitAssistant::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
    if (hitted) return;
    hitted = true;
    if (SmartHumanoidWeaponController* weapons = finder.Find(animator)) weapons->MeleeWeaponAttack(meleeAttackState);
}

void ForceGetOutReset::OnStateMachineEnter(engine::Animator&, int32_t) { reseted = false; }

void ForceGetOutReset::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state, int32_t) {
    // The flag is cleared on entering the state machine, not each state, so ForceGet is reset once
    // per entry and a later true is left alone.
    if (reseted || state.normalizedTime <= ResetTime) return;
    animator.SetBool("ForceGet", false);
    reseted = true;
}

}  // namespace Game::NPC
