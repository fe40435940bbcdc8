/*
 * Turns animator state callbacks into attacks on the WeaponController found on the animator's
 * object. Each behaviour caches that controller in a handle, looks it up again on entry if the
 * handle is empty, and uses a flag reset on entry to limit how often it strikes. Register makes
 * these behaviours, and the NPC ones, available under their names.
 */
#include "game/combat/AnimatorBehaviours.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponController.h"
#include "game/core/GameManager.h"
#include "game/npc/NPCShootingAssistant.h"

namespace Game::Weapons {

namespace {
// Does nothing; it stands in for a listed name that has no behaviour registered.
struct Idle final : engine::StateMachineBehaviour {};
}  // namespace

void ShootingAssistant::WeaponControllerInitialize(engine::Animator& animator) {
    weaponController = animator.GetComponent<WeaponController>();
    if (!weaponController.Get()) engine::Log::Error("Can't find WeaponController");
}

void ShootingAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
    if (!weaponController.Get()) WeaponControllerInitialize(animator);
    // Playback speed is the inverse of the delay: 0.25 seconds gives 4. A delay of 0 or less
    // leaves the parameter as it was, which also avoids dividing by zero.
    if (const WeaponController* holder = weaponController.Get())
        if (const Weapon* weapon = holder->CurrentWeapon(); weapon && weapon->AttackDelay > 0)
            animator.SetFloat("ShootSpeed", 1 / weapon->AttackDelay);
    shooted = false;
}

void ShootingAssistant::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                                      int32_t layer) {
    if (engine::Time::TimeScale() == 0) return;
    if (!shooted) {
        // Not while the layer still blends in from the lowered arms: a rocket would leave a
        // muzzle pointing at the road at his feet.
        if (animator.IsInTransition(layer)) return;
        if (WeaponController* holder = weaponController.Get()) holder->AttackWithWeapon();
        // Set even when no controller was found, so the attempt is not repeated on every update.
        shooted = true;
    }
    // The time is not wrapped: past the first pass every update re-arms.
    if (state.normalizedTime > 0.9f) shooted = false;
}

void MeleeHitAssistant::Find(engine::Animator& animator) {
    weaponController = animator.GetComponent<WeaponController>();
    if (!weaponController.Get() && GlobalComponent::GameManager::ShowDebugs)
        engine::Log::Error("Can't find WeaponController");
}

void MeleeHitAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
    previousInteger = 0;
    // Read once on entry, so a later change of the parameter does not alter the strike reported
    // for this state.
    meleeAttackState = animator.GetInteger("Melee");
    if (!weaponController.Get()) Find(animator);
}

void MeleeHitAssistant::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int32_t) {
    if (previousInteger != 0) return;
    previousInteger = 1;
    if (!weaponController.Get()) Find(animator);
    if (WeaponController* holder = weaponController.Get()) holder->MeleeWeaponAttack(meleeAttackState);
}

void AnimatorBehaviours::Register() {
    using Registry = engine::StateMachineBehaviourRegistry;
    // The real behaviours must come before the Idle loop, since a name already registered is
    // skipped and an Idle put there first would keep its place.
    NPC::NPCShootingAssistant::RegisterNPCBehaviours();
    if (!Registry::IsRegistered(Names[0])) Registry::Register<ShootingAssistant>(std::string(Names[0]));
    if (!Registry::IsRegistered(Names[1])) Registry::Register<MeleeHitAssistant>(std::string(Names[1]));
    for (std::string_view name : Names)
        if (!Registry::IsRegistered(name)) Registry::Register<Idle>(std::string(name));
}

}  // namespace Game::Weapons
