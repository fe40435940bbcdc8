/*
 * Puts a pooled kit under the NPC, keeps one weapon wired up at a time and turns that weapon's
 * state into an attack record. Reporting and striking are separate: UpdateAttackState fills the
 * record, Attack stores a victim, and the strike comes when InvokedAttack or MeleeWeaponAttack
 * calls the weapon. The weapon answers through callbacks set in InitWeapon, which add sound,
 * muzzle effects and damage. DeInit takes those callbacks off before the kit returns to the pool.
 */
#include "game/npc/SmartHumanoidWeaponController.h"

#include "engine/audio/AudioSource.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/RangedWeapon.h"
#include "game/combat/WeaponManager.h"
#include "game/core/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/BaseStatusNPC.h"
#include "game/npc/WeaponForSmartHumanoidNPC.h"

namespace Game::NPC {

using Weapons::RangedWeapon;
using Weapons::Weapon;
using Weapons::WeaponArchetype;

std::optional<WeaponArchetype> SmartHumanoidWeaponController::CurrentArchetype() const {
    if (const Weapon* w = currentWeapon.Get()) return w->Archetype;
    return std::nullopt;
}

void SmartHumanoidWeaponController::Init(BaseNPC* npc) {
    if (!npc) return;
    controllerOwner = engine::Handle<Character::HitEntity>(npc->StatusNpc.Get());
    const SpecificNPCLinks* links = npc->SpecificNpcLinks.Get();
    usingWeapons = links ? links->UsingWeapons : engine::Handle<WeaponForSmartHumanoidNPC>();
    WeaponForSmartHumanoidNPC* kit = nullptr;
    if (WeaponForSmartHumanoidNPC* tpl = usingWeapons.Get())
        if (auto* pool = GlobalComponent::PoolManager::Existing()) kit = pool->GetFromPool(tpl);
    currentInitedWeapons = engine::Handle<WeaponForSmartHumanoidNPC>(kit);
    if (!kit) return;
    kit->GetTransform()->SetParent(GetTransform(), false);
    kit->GetTransform()->SetLocalPosition(engine::Vector3::Zero());
    kit->GetTransform()->SetLocalRotation(engine::Quaternion::Identity());
    // No method of this class fills Weapons, so the kit gets its chance here, before the list is
    // read below.
    kit->Init(npc, this);
    // A lone weapon is drawn directly, even without ammunition, because ActivateWeaponByType does
    // not switch in a list of one or none. With two or more, a loaded ranged weapon goes before
    // melee; with an empty list the hand stays empty.
    if (Weapons.size() == 1) {
        ChangeWeapon(Weapons[0].Get());
    } else if (!ActivateWeaponByType(WeaponArchetype::Ranged)) {
        ActivateWeaponByType(WeaponArchetype::Melee);
    }
}

void SmartHumanoidWeaponController::DeInit() {
    controllerOwner.Reset();
    DeInitWeapon();
    if (WeaponForSmartHumanoidNPC* kit = currentInitedWeapons.Get()) {
        kit->DeInit();
        if (auto* pool = GlobalComponent::PoolManager::Existing()) pool->ReturnToPool(kit);
    }
    currentInitedWeapons.Reset();
    attackTargetParameters = {};
}

// Wipes the record on each call and returns a reference to it, so a caller that needs the old
// values must copy them. RangedWeaponType is filled even when no attack is asked for.
const Weapons::AttackState& SmartHumanoidWeaponController::UpdateAttackState(bool attack) {
    attackState = {};
    Weapon* weapon = currentWeapon.Get();
    auto* ranged = dynamic_cast<RangedWeapon*>(weapon);
    if (ranged) attackState.RangedWeaponType = ranged->RangedWeaponType;
    if (!attack || !weapon) return attackState;
    if (ranged) {
        // Aim holds in every ranged state while CanAttack is true for Shoot alone, so the NPC can
        // keep aiming between shots.
        attackState.Aim = true;
        attackState.RangedAttackState = ranged->GetRangedAttackState();
        attackState.CanAttack = attackState.RangedAttackState == Weapons::RangedAttackState::Shoot;
    } else if (auto* melee = dynamic_cast<Weapons::MeleeWeapon*>(weapon)) {
        attackState.MeleeWeaponType = melee->MeleeType;
        if (melee->IsOnCooldown()) {
            attackState.MeleeAttackState = Weapons::MeleeAttackState::Idle;
        } else {
            attackState.MeleeAttackState = Weapons::MeleeAttackState(melee->GetMeleeAttackState());
            attackState.CanAttack = attackState.MeleeAttackState != Weapons::MeleeAttackState::None &&
                                    attackState.MeleeAttackState != Weapons::MeleeAttackState::Idle;
        }
    }
    return attackState;
}

bool SmartHumanoidWeaponController::CheckCurrentWeaponAmmoExist() const {
    if (const auto* ranged = dynamic_cast<const RangedWeapon*>(currentWeapon.Get())) return ranged->AmmoCount() > 0;
    return true;
}

// An archetype already in hand answers true before ammunition is looked at, so pair this with
// CheckCurrentWeaponAmmoExist. Otherwise list order decides: with melee in hand and a gun with 0
// rounds listed before one with 30, the second gun is drawn.
bool SmartHumanoidWeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    if (const Weapon* w = currentWeapon.Get(); w && w->Archetype == archetype) return true;
    if (Weapons.size() <= 1) return false;
    for (const auto& h : Weapons) {
        Weapon* w = h.Get();
        if (!w || w->Archetype != archetype) continue;
        const auto* ranged = dynamic_cast<const RangedWeapon*>(w);
        if (ranged && ranged->AmmoCount() <= 0) continue;
        ChangeWeapon(w);
        return true;
    }
    return false;
}

void SmartHumanoidWeaponController::Attack(Character::HitEntity* entity) {
    attackTargetParameters.AttackMethod = AttackMethod::AttackEntity;
    attackTargetParameters.Victim = engine::Handle<Character::HitEntity>(entity);
}

void SmartHumanoidWeaponController::InvokedAttack() {
    // The victim handle is resolved now, not when Attack stored it, so the weapon gets null if the
    // victim has gone since or none was set.
    if (Weapon* w = currentWeapon.Get()) w->Attack(controllerOwner.Get(), attackTargetParameters.Victim.Get());
}

void SmartHumanoidWeaponController::MeleeWeaponAttack(int32_t state) {
    if (auto* melee = dynamic_cast<Weapons::MeleeWeapon*>(currentWeapon.Get())) melee->MeleeAttack(state);
}

// Hides the object but keeps the weapon current and its callbacks set, so ShowWeapon brings back
// the same one without a new Init.
void SmartHumanoidWeaponController::HideWeapon() {
    if (Weapon* w = currentWeapon.Get()) w->GetGameObject()->SetActive(false);
}

void SmartHumanoidWeaponController::ShowWeapon() {
    if (Weapon* w = currentWeapon.Get()) w->GetGameObject()->SetActive(true);
}

// The old weapon is released first, so one weapon at most sends events here. Asking for the one
// already in hand changes nothing and spares it a restart.
void SmartHumanoidWeaponController::ChangeWeapon(Weapon* weapon) {
    if (!weapon || weapon == currentWeapon.Get()) return;
    DeInitWeapon();
    InitWeapon(weapon);
}

void SmartHumanoidWeaponController::InitWeapon(Weapon* weapon) {
    weapon->GetGameObject()->SetActive(true);
    weapon->Init();
    // The callbacks capture this, so DeInitWeapon must clear them before the controller goes away
    // or the weapon passes to another owner.
    weapon->PerformAttackEvent = [this](Weapon* w) {
        w->PlayAttackSound(WeaponAudio.Get());
        const auto* ranged = dynamic_cast<const RangedWeapon*>(w);
        if (!ranged || !ranged->Muzzle.Get()) return;
        if (auto* manager = Weapons::WeaponManager::Instance()) manager->StartShootSFX(ranged->Muzzle.Get(), ranged->ShotSfx);
    };
    // The attacker the weapon reports is ignored; the owner is read at the moment of the hit
    // instead. A null victim takes no damage.
    weapon->InflictDamageEvent = [this](Weapon* w, Character::HitEntity*, Character::HitEntity* victim,
                                        const engine::Vector3& hitPos, const engine::Vector3& hitVector,
                                        float defenceReduction) {
        if (victim)
            victim->OnHit(w->WeaponDamageType, controllerOwner.Get(), w->Damage, hitPos, hitVector, defenceReduction);
    };
    if (auto* ranged = dynamic_cast<RangedWeapon*>(weapon))
        ranged->RechargeStartedEvent = [this](Weapon* w) {
            static_cast<RangedWeapon*>(w)->PlayRechargeSound(WeaponAudio.Get());
        };
    currentWeapon = engine::Handle<Weapon>(weapon);
}

void SmartHumanoidWeaponController::DeInitWeapon() {
    Weapon* w = currentWeapon.Get();
    currentWeapon.Reset();
    if (!w) return;
    // Cleared before DeInit, so an event raised while the weapon shuts down cannot reach this
    // controller.
    w->PerformAttackEvent = nullptr;
    w->InflictDamageEvent = nullptr;
    if (auto* ranged = dynamic_cast<RangedWeapon*>(w)) ranged->RechargeStartedEvent = nullptr;
    w->DeInit();
    w->GetGameObject()->SetActive(false);
}

// With a melee weapon or nothing in hand the cast gives null and nothing is changed.
void SmartHumanoidWeaponController::OnEnable() {
    // Back from a knock-down: an emptied cartridge must not wait out a reload it never saw.
    if (auto* ranged = dynamic_cast<RangedWeapon*>(currentWeapon.Get()); ranged && ranged->IsCartridgeEmpty())
        ranged->RechargeFinish();
}

void SmartHumanoidWeaponController::Update() {
    if (DebugLog)
        if (const Weapon* w = currentWeapon.Get()) engine::Log::Info(w->Name);
}

}  // namespace Game::NPC
