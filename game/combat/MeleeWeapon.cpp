/*
 * Runs melee strikes as timed windows. GetMeleeAttackState picks a strike, MeleeAttack is told
 * when it plays and queues an opening and a closing switch for its trigger, and Update applies
 * them as they fall due. Start must record the unscaled timings before any speed is applied, since
 * UpdateDelay always scales from those copies.
 */
#include "game/combat/MeleeWeapon.h"

#include <algorithm>

#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/EntityManager.h"
#include "game/economy/StatsManager.h"
#include "game/player/Player.h"

namespace Game::Weapons {

namespace {
// Strikes start queuing switches; a few spare slots keep a burst of strikes from allocating.
constexpr size_t kPendingReserve = 16;
}  // namespace

void MeleeWeapon::Start() {
    Weapon::Start();
    Archetype = WeaponArchetype::Melee;
    player = GetComponentInParent<Character::Player>();
    pending.reserve(kPendingReserve + 2 * MeleeAnimations.size());
    RecordUnscaled();
    for (MeleeAnim& a : MeleeAnimations) {
        if (MeleeDamageTrigger* t = a.DamageTrigger.Get()) {
            // Init comes first because it finds the collider that SetAttackStatus then turns off.
            t->Init(this);
            t->Damage = Damage;
            t->SetAttackStatus(false);
        }
    }
    // Only a weapon held by the player is scaled; others keep the timings they were set up with.
    if (player.Get()) {
        const float speed = PlayerAttackSpeed();
        if (speed > 0) meleeWeaponPlayerAttackSpeed = speed;
        UpdateDelay(meleeWeaponPlayerAttackSpeed);
    }
}

// Must run before UpdateDelay: recording timings that are already shortened would make later
// scaling compound.
void MeleeWeapon::RecordUnscaled() {
    animationsLength.clear();
    CustomActiveLength.clear();
    CustomDisableLength.clear();
    for (const MeleeAnim& a : MeleeAnimations) {
        animationsLength.push_back(a.AnimationLength);
        CustomActiveLength.push_back(a.ActiveColliderTime);
        CustomDisableLength.push_back(a.DisableColliderTime);
    }
    baseDelay = AttackDelay;
}

float MeleeWeapon::PlayerAttackSpeed() const {
    const Shop::StatsManager* stats = Shop::StatsManager::Instance();
    return stats ? stats->GetPlayerStat(Shop::StatsList::MeleeWeaponAttackSpeed) : 1;
}

void MeleeWeapon::SwitchAll(bool on) {
    for (MeleeAnim& a : MeleeAnimations) {
        if (MeleeDamageTrigger* t = a.DamageTrigger.Get()) {
            // Disarmed in both directions, so a trigger object never becomes active with its
            // window still open.
            t->SetAttackStatus(false);
            if (on) t->Damage = Damage;
            t->GetGameObject()->SetActive(on);
        }
    }
}

void MeleeWeapon::Init() {
    Weapon::Init();
    SwitchAll(true);
}

void MeleeWeapon::DeInit() {
    Weapon::DeInit();
    // Switches left from a strike cut short would otherwise arm a trigger after the weapon is
    // taken out again.
    pending.clear();
    SwitchAll(false);
}

int32_t MeleeWeapon::GetMeleeAttackState() {
    if (IsOnCooldown()) return int32_t(MeleeAttackState::Idle);
    if (MeleeAnimations.empty()) return int32_t(MeleeAttackState::None);
    animationRandom = engine::Random::Range(0, int32_t(MeleeAnimations.size()));
    return int32_t(MeleeAnimations[size_t(animationRandom)].AnimationState);
}

void MeleeWeapon::MeleeAttack(int32_t attackState) {
    if (!IsActiveAndEnabled()) return;
    const float now = engine::Time::GetTime();
    // Entries sharing the same state each get their own window, so one animation can arm several
    // triggers.
    for (size_t i = 0; i < MeleeAnimations.size(); ++i) {
        const MeleeAnim& a = MeleeAnimations[i];
        if (int32_t(a.AnimationState) != attackState) continue;
        lastAttackTime = now;
        // Without custom times the window opens a fifth of the way in and closes at the end: a 1 s
        // strike is armed from 0.2 s to 1 s after now.
        const float open = a.useCustomtime ? a.ActiveColliderTime : a.AnimationLength / 5;
        const float close = a.useCustomtime ? a.DisableColliderTime : a.AnimationLength;
        Schedule({now + open, int32_t(i), true});
        Schedule({now + close, int32_t(i), false});
        if (PerformAttackEvent) PerformAttackEvent(this);
    }
    HitAlarm();
}

void MeleeWeapon::Schedule(const PendingSwitch& s) {
    // Kept in due order (ties in arrival order), so a window opening and closing in one frame ends closed.
    const auto at = std::upper_bound(pending.begin(), pending.end(), s.at,
                                     [](float t, const PendingSwitch& p) { return t < p.at; });
    pending.insert(at, s);
}

void MeleeWeapon::Update() {
    if (pending.empty()) return;
    const float now = engine::Time::GetTime();
    size_t done = 0;
    // The queue is sorted by time, so the first switch not yet due ends the loop. An entry outside
    // the list is skipped but still counted as done, so it is erased with the rest.
    for (; done < pending.size() && pending[done].at <= now; ++done) {
        const PendingSwitch& s = pending[done];
        if (size_t(s.entry) >= MeleeAnimations.size()) continue;
        if (MeleeDamageTrigger* t = MeleeAnimations[size_t(s.entry)].DamageTrigger.Get()) t->SetAttackStatus(s.on);
    }
    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(done));
}

void MeleeWeapon::UpdateStats(Character::HitEntity*) {
    const float speed = PlayerAttackSpeed();
    // Only a higher speed is taken: from 1.2, a stat of 1.5 applies and 1.1 is ignored.
    if (speed <= meleeWeaponPlayerAttackSpeed) return;
    UpdateDelay(speed);
    meleeWeaponPlayerAttackSpeed = speed;
}

void MeleeWeapon::UpdateDelay(float attackSpeed) {
    // Before Start the copies are empty, so a weapon that has strikes is left unscaled.
    if (animationsLength.size() != MeleeAnimations.size()) return;
    // Written as a negation so that NaN is refused too, along with zero, which would divide by
    // zero below.
    if (!(attackSpeed > 0)) {
        engine::Log::Errorf("{}: attack speed {} ignored", GetGameObject()->Name(), attackSpeed);
        return;
    }
    // With a base delay of 1 s, speed 2 gives 0.5 s and a later speed 4 gives 0.25 s, not 0.125 s,
    // because the base is never overwritten.
    AttackDelay = baseDelay / attackSpeed;
    for (size_t i = 0; i < MeleeAnimations.size(); ++i) {
        MeleeAnimations[i].AnimationLength = animationsLength[i] / attackSpeed;
        MeleeAnimations[i].ActiveColliderTime = CustomActiveLength[i] / attackSpeed;
        MeleeAnimations[i].DisableColliderTime = CustomDisableLength[i] / attackSpeed;
    }
}

void MeleeWeapon::SetDamage(float newDamage) {
    Damage = newDamage;
    for (MeleeAnim& a : MeleeAnimations)
        if (MeleeDamageTrigger* t = a.DamageTrigger.Get()) t->Damage = newDamage;
}

void MeleeWeapon::HitAlarm() {
    if (Character::Player* p = player.Get())
        GlobalComponent::EntityManager::Instance().OverallAlarm(p, nullptr, GetGameObject()->GetTransform()->Position(), AlarmRange);
}

}  // namespace Game::Weapons
