/*
 * Applies combo rewards to the weapon or the player. The damage, defence and speed bursts share
 * one pattern: AddStackEffect saves the current value once, then writes a result computed from
 * that saved value, and ClearStacksEffects writes the saved value back and drops the saved flag.
 * As the base is the saved value and not the current one, repeated stacks do not compound.
 * Immunity counts its requests instead of saving a value, while the heal and the experience act at
 * once in StartEffect and leave nothing to undo.
 */
#include "game/combat/ComboEffects.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "game/combat/BaseFX.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/SpecialWeaponComboController.h"
#include "game/combat/Weapon.h"
#include "game/core/GameManager.h"
#include "game/economy/LevelManager.h"
#include "game/player/AnimationController.h"
#include "game/player/HitEntity.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"

namespace Game::Weapons {

using Character::Player;

// The interactions manager's player is preferred; the active player is used when that manager is
// absent or its object is not a Player. The result can be null, so callers must check it.
Player* ComboPlayer() {
    if (const auto* pim = Character::PlayerInteractionsManager::Instance())
        if (auto* p = dynamic_cast<Player*>(pim->Player.Get())) return p;
    const Character::PlayerManager* pm = Character::PlayerManager::Instance();
    return pm ? pm->ActivePlayer() : nullptr;
}

namespace {

// Stacks add up and do not multiply: 10 percent and 3 stacks give 1 + 10 * 3 / 100 = 1.3.
float StackFactor(float percentPerStack, int32_t stacks) { return 1 + percentPerStack * float(stacks) / 100; }

}  // namespace

// --- damage

void DamageBurstCombo::Start() {
    BaseComboEffect::Start();
    if (const auto* controller = GetComponent<SpecialWeaponComboController>())
        linkedWeapon = controller->LinkedWeapon;
    // The controller's linked weapon wins; a weapon on the same object is only the fallback.
    if (!linkedWeapon.Get()) linkedWeapon = GetComponent<Weapon>();
    if (const Weapon* w = linkedWeapon.Get()) originalDamage = w->Damage;
}

void DamageBurstCombo::SetDamage(float damage) {
    Weapon* w = linkedWeapon.Get();
    if (!w) return;
    // A melee weapon hands its damage on to its strike triggers.
    if (auto* melee = dynamic_cast<MeleeWeapon*>(w)) melee->SetDamage(damage);
    else w->Damage = damage;
}

void DamageBurstCombo::AddStackEffect() {
    const Weapon* w = linkedWeapon.Get();
    if (!w) return;
    // Saved when the first stack begins, so an upgrade bought since the start is kept.
    if (!saved) originalDamage = w->Damage;
    saved = true;
    // With 50 saved and 10 percent per stack, two stacks set 60 and three set 65, whatever the
    // weapon held in between.
    SetDamage(originalDamage * StackFactor(DamagePercentPerStack, currStacks));
}

void DamageBurstCombo::ClearStacksEffects() {
    // Without a saved value a clear must not write, or it would overwrite damage that no stack has
    // changed.
    if (!saved) return;
    saved = false;
    SetDamage(originalDamage);
}

// --- defence

void DefenceBurstCombo::Start() {
    BaseComboEffect::Start();
    if (Player* p = ComboPlayer()) {
        player = p;
        originalDefence = p->Defence;
    }
}

void DefenceBurstCombo::AddStackEffect() {
    // Looked up again because Start may have run before there was a player.
    Player* p = player.Get() ? player.Get() : ComboPlayer();
    if (!p) return;
    player = p;
    if (!saved) originalDefence = p->Defence;
    saved = true;
    p->Defence = originalDefence + DefencePerStack * float(currStacks);
}

void DefenceBurstCombo::ClearStacksEffects() {
    if (!saved) return;
    // Dropped even when the player is gone, so the next stack takes a new base from the player
    // found then.
    saved = false;
    if (Player* p = player.Get()) p->Defence = originalDefence;
}

// --- speed

void SpeedBurstCombo::Start() {
    BaseComboEffect::Start();
    if (Player* p = ComboPlayer()) animationController = p->GetComponent<Character::AnimationController>();
    if (const Character::AnimationController* c = animationController.Get()) {
        originalSpeedMults = c->SpeedMults();
        originalAirSpeed = c->AirSpeed();
        originalClimbeSpeed = c->ClimbingSpeed;
    }
}

void SpeedBurstCombo::AddStackEffect() {
    Character::AnimationController* c = animationController.Get();
    if (!c) return;
    // One flag covers all three speeds, so they are saved together here and put back together in
    // ClearStacksEffects.
    if (!saved) {
        originalSpeedMults = c->SpeedMults();
        originalAirSpeed = c->AirSpeed();
        originalClimbeSpeed = c->ClimbingSpeed;
    }
    saved = true;
    const float f = StackFactor(SpeedPercentPerStack, currStacks);
    c->SetSpeedMults(originalSpeedMults * f);
    c->SetAirSpeed(originalAirSpeed * f);
    c->ClimbingSpeed = originalClimbeSpeed * f;
}

void SpeedBurstCombo::ClearStacksEffects() {
    Character::AnimationController* c = animationController.Get();
    if (!saved || !c) return;
    saved = false;
    c->SetSpeedMults(originalSpeedMults);
    c->SetAirSpeed(originalAirSpeed);
    c->ClimbingSpeed = originalClimbeSpeed;
}

// --- immunity to falls and blasts

void ImuneToFallCombo::Start() {
    BaseComboEffect::Start();
    if (Player* p = ComboPlayer()) {
        player = p;
        originalCollisionInvul = p->RDCollInvul();
        originalExplosionInvul = p->RDExpInvul();
    }
}

// Every call places one more request for each enabled kind, and the counters record how many must
// later be released.
void ImuneToFallCombo::AddStackEffect() {
    Player* p = player.Get();
    if (!p) return;
    if (CollisionInvul) {
        p->SetRDCollInvul(true);
        ++collisionRequests;
    }
    if (ExplosionInvul) {
        p->SetRDExpInvul(true);
        ++explosionRequests;
    }
}

void ImuneToFallCombo::ClearStacksEffects() {
    Player* p = player.Get();
    // The counter runs down to zero even without a player, so a second clear releases nothing
    // more.
    for (; collisionRequests > 0; --collisionRequests)
        if (p) p->SetRDCollInvul(false);
    for (; explosionRequests > 0; --explosionRequests)
        if (p) p->SetRDExpInvul(false);
}

// --- heal

void HPRegenCombo::Start() {
    BaseComboEffect::Start();
    player = ComboPlayer();
}

void HPRegenCombo::StartEffect(const ComboManager::ComboInfo& info) {
    Player* p = player.Get() ? player.Get() : ComboPlayer();
    if (!p || p->Dead) return;
    // The share grows with the chain up to the cap: by default 4 kills give 0.2, and from 10 kills
    // on it stays at 0.5.
    const float bonus = std::min(PerKillHPRegen * float(info.ComboMultiplier), MaxAdditionalHPRegen);
    const float before = p->Health.Current;
    // Never above the maximum.
    const float heal = std::max(0.0f, std::min(bonus * p->Health.Max, p->Health.Max - before));
    if (heal > 0) p->Health.Change(heal);
    // The visual plays even when health was full and nothing was healed.
    if (Effects::BaseFX* fx = VFX.Get()) fx->StartEffect();
    if (DebugLog) engine::Log::Infof("HPRegenCombo: healed {}", p->Health.Current - before);
}

// --- experience

void ExperienceBurstCombo::Start() {
    BaseComboEffect::Start();
    player = ComboPlayer();
}

void ExperienceBurstCombo::StartEffect(const ComboManager::ComboInfo& info) {
    const Character::HitEntity* victim = info.LastVictim.Get();
    GlobalComponent::LevelManager* levels = GlobalComponent::LevelManager::Instance();
    if (!victim || !levels) return;
    const float m = std::min(PerKillExpMult * float(info.ComboMultiplier), MaxAdditionalExpMult);
    // The fraction is cut off: 3 kills at the default 0.05 give 0.15, so a victim worth 50 yields
    // 7, not 7.5.
    const auto exp = int32_t(m * victim->ExperienceForAKill);
    levels->AddExperience(exp);
    if (DebugLog && GlobalComponent::GameManager::ShowDebugs) engine::Log::Infof("ExperienceBurstCombo: +{} exp", exp);
}

}  // namespace Game::Weapons
