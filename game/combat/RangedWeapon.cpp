/*
 * Runs a firearm's shot cycle, from the permission to fire through ammunition to the effect of
 * each ray. The Attack overloads call PrepareAttack, which asks GetRangedAttackState and pays for
 * the shot; they then cast through the TargetManager and pass each result to LandRay. Rounds sit
 * in a cartridge and a reserve, and RechargeFinish moves them from the second to the first once
 * Update sees the delay elapsed. A player's energy gun counts its shots in stamina instead. Init
 * looks at the owner to choose the reserve, so the owner must be known by then.
 */
#include "game/combat/RangedWeapon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/WeaponManager.h"
#include "game/core/EntityManager.h"
#include "game/quests/GameEventManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "game/economy/StatsManager.h"
#include "game/npc/FactionsManager.h"
#include "game/player/TargetManager.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace Game::Weapons {

void RangedWeapon::Start() {
    Weapon::Start();
    // The radius is the tangent of the angle, as the scatter is added to a direction of length 1:
    // 5 degrees give about 0.087. It is computed once, so a later change of ScatterAngle does not
    // resize the spread.
    maxScatterRadius = std::tan(ScatterAngle * std::numbers::pi_v<float> / 180.0f);
    if (!Muzzle.Get()) {
        for (engine::Transform* child : GetGameObject()->GetTransform()->Children())
            if (child->GetGameObject()->Name() == "Muzzle") {
                Muzzle = child;
                break;
            }
        if (!Muzzle.Get()) engine::Log::Error("Can't find Muzzle");
    }
    Archetype = WeaponArchetype::Ranged;
    if (WeaponObjects.empty()) WeaponObjects.emplace_back(GetGameObject());
}

float RangedWeapon::PlayersStamina() const {
    const Shop::StatsManager* stats = Shop::StatsManager::Instance();
    return stats ? stats->stamina.Current : 0;
}

int32_t RangedWeapon::AmmoInCartridgeCount() const {
    // Rounded down, so a part of a shot does not count: 25 stamina at a cost of 10 make 2 shots.
    if (EnergyCost > 0 && OwnedByPlayer()) return static_cast<int32_t>(std::trunc(PlayersStamina() / EnergyCost));
    return ammoInCartridgeCount;
}

// Spending takes from the cartridge, or from stamina for the player's energy gun, where one call
// costs one EnergyCost whatever the amount. Gains go to the reserve and reach the cartridge only
// through a reload.
void RangedWeapon::ChangeAmmo(int32_t amount) {
    if (amount <= 0) {
        Shop::StatsManager* stats = Shop::StatsManager::Instance();
        if (EnergyCost != 0 && OwnedByPlayer()) {
            if (stats) stats->stamina.Change(-EnergyCost);
        } else {
            ammoInCartridgeCount += amount;
        }
    } else {
        SetReserve(Reserve() + amount);
    }
    if (AmmoChangedEvent) AmmoChangedEvent(this);
}

void RangedWeapon::CheckRecharge() {
    if (IsRecharging) return;
    if (IsFiniteAmmo && Reserve() <= 0) return;
    // A partly used cartridge qualifies too: 3 rounds of 10 start a reload.
    if (ammoInCartridgeCount < AmmoCartridgeCapacity) RechargeStart();
}

void RangedWeapon::RechargeStart() {
    IsRecharging = true;
    // The start time is set before the event, so a handler that asks for the reload status does
    // not measure from the previous reload.
    rechargeStartTime = engine::Time::GetTime();
    if (RechargeStartedEvent) RechargeStartedEvent(this);
    if (BigGun) ShowBigGunParts(true);
}

float RangedWeapon::GetRechargeStatus() const {
    // A zero delay reloads at once: report it done instead of dividing by zero.
    if (RechargeDelay <= 0) return 1;
    // Half a second into a delay of 2 gives 0.25. The value means something only while
    // IsRecharging is set.
    return (engine::Time::GetTime() - rechargeStartTime) / RechargeDelay;
}

void RangedWeapon::Update() {
    // The reload is finished before the big gun's parts are looked at, so in that same step their
    // visibility goes back to depending on the last state request.
    if (IsRecharging && engine::Time::GetTime() - rechargeStartTime >= RechargeDelay) RechargeFinish();
    // The body asks for the state every step while it wants to attack.
    if (BigGun && !IsRecharging)
        ShowBigGunParts(engine::Time::GetTime() - LastGetStateTime <= TimeToDisableBigGunModel);
}

void RangedWeapon::ShowBigGunParts(bool show) {
    engine::GameObject* self = GetGameObject();
    for (const auto& h : WeaponObjects) {
        engine::GameObject* part = h.Get();
        // Its own object would switch the gun off for good: only the parts beneath it hide.
        if (!part || part == self || part->ActiveSelf() == show) continue;
        part->SetActive(show);
    }
}

void RangedWeapon::OnDisable() {
    // The reload stops with the object; the next Init loads an empty cartridge at once.
    IsRecharging = false;
}

// The state check and ChangeAmmo are virtual, so variants with other ammunition rules are paid for
// through this same path. Once it returns true the round is gone, even if the caller then finds no
// TargetManager.
bool RangedWeapon::PrepareAttack() {
    if (GetRangedAttackState() != RangedAttackState::Shoot) return false;
    lastAttackTime = engine::Time::GetTime();
    WeaponManager::ResetShotFrame();
    ChangeAmmo(-1);
    if (PerformAttackEvent) PerformAttackEvent(this);
    return true;
}

engine::Vector3 RangedWeapon::GetScatterVector() const {
    if (ScatterAngle == 0) return engine::Vector3(0, 0, 0);
    const float r = engine::Random::Value();
    const float a = engine::Random::Range(0.0f, 360.0f) * std::numbers::pi_v<float> / 180.0f;
    // Squaring draws the shots toward the centre: a random value of 0.5 lands at a quarter of the
    // radius, so half of the shots fall within that inner quarter.
    float radius = r * r * maxScatterRadius;
    if (OwnedByPlayer())
        if (const Shop::StatsManager* stats = Shop::StatsManager::Instance())
            radius *= stats->GetPlayerStat(Shop::StatsList::ScatterBullets);
    const engine::Transform* axes = Muzzle.Get();
    // Without a muzzle the owner's axes carry the spread, and without an owner the world's.
    if (!axes && WeaponOwner()) axes = WeaponOwner()->GetGameObject()->GetTransform();
    const engine::Vector3 up = axes ? axes->Up() : engine::Vector3::Up();
    const engine::Vector3 right = axes ? axes->Right() : engine::Vector3::Right();
    return up * (radius * std::sin(a)) + right * (radius * std::cos(a));
}

int32_t RangedWeapon::RaysPerShot() const {
    return RangedWeaponType == Weapons::RangedWeaponType::Shotgun ? ShotgunBulletsCount : 1;
}

void RangedWeapon::Attack(Character::HitEntity* owner) {
    if (!PrepareAttack()) return;
    Character::TargetManager* aim = Character::TargetManager::Instance();
    if (!aim) return;
    const int32_t rays = RaysPerShot();
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing()) events->Event.ShootEvent();
    // A kill in this frame counts as a kill by this shot.
    WeaponManager::StampShotFrame();
    // Each ray gets its own scatter and is landed before the next cast, because the result is a
    // reference that the next cast may overwrite.
    for (int32_t i = 0; i < rays; ++i) {
        engine::Vector3 direction;
        const Character::CastResult& cast =
            aim->ShootFromCamera(owner, GetScatterVector(), direction, AttackDistance, this, true);
        LandRay(owner, cast, direction);
    }
}

void RangedWeapon::Attack(Character::HitEntity* owner, const engine::Vector3& direction) {
    if (!PrepareAttack()) return;
    Character::TargetManager* aim = Character::TargetManager::Instance();
    if (!aim) return;
    const int32_t rays = RaysPerShot();
    for (int32_t i = 0; i < rays; ++i) {
        // The scatter is sized for a direction of length 1; added to a longer one it turns the
        // shot by less.
        const engine::Vector3 d = direction + GetScatterVector();
        const engine::Transform* muzzle = Muzzle.Get();
        const Character::CastResult& cast = muzzle ? aim->ShootFromAt(owner, muzzle->Position(), d.Normalized(), AttackDistance)
                                                   : aim->ShootAt(owner, d, AttackDistance);
        LandRay(owner, cast, d);
    }
}

void RangedWeapon::Attack(Character::HitEntity* owner, Character::HitEntity* victim) {
    // Tested before anything is paid for, so a missing victim costs no ammunition.
    if (!victim) return;
    const engine::Vector3 at = victim->GetTransform()->Position();
    engine::Vector3 direction;
    if (const engine::Transform* muzzle = Muzzle.Get()) {
        direction = (at + victim->NpcShootVectorOffset - muzzle->Position()).Normalized();
    } else {
        const engine::Transform* from = owner ? owner->GetTransform() : GetTransform();
        direction = at - from->Position();
    }
    // This overload is virtual, so a launcher that overrides it throws its projectile at the
    // victim through this same aiming code.
    Attack(owner, direction);
}

void RangedWeapon::LandRay(Character::HitEntity* owner, const Character::CastResult& cast,
                           const engine::Vector3& direction) {
    // The cast result is the aiming service's one record: a hit's receivers may cast again.
    const bool hitSomething = cast.TargetObject.Get() != nullptr;
    const engine::Vector3 position = cast.HitPosition;
    const engine::Vector3 hitVector = cast.HitVector;
    const float length = cast.RayLength;
    Character::HitEntity* entity = cast.HitEntity.Get();
    // The weapon applies no damage itself: it raises InflictDamageEvent, and only for a target
    // classed as an enemy. Other hits still leave a trace and a last-hit record.
    if (entity && cast.TargetType == Character::TargetType::Enemy) {
        if (InflictDamageEvent) InflictDamageEvent(this, owner, entity, position, hitVector, DefenceIgnorence);
        PlayHitSound(position);
    }
    MakeShootTrace(direction, length);
    // The last-hit fields are filled before AfterAttackEvent, whose listeners receive only the
    // weapon and have to read the ray from it.
    LastHitDirectionVector = direction;
    LastHitPosition = hitSomething ? position : engine::Vector3::Zero();
    AfterAttackEvent.Invoke(this);
    OnShootAlarm(owner, entity);
}

void RangedWeapon::OnShootAlarm(Character::HitEntity* owner, Character::HitEntity* victim) const {
    // Shots by other holders raise no alarm, whatever their range setting.
    if (!owner || ShootAlarmRange <= 0 || !OwnedByPlayer()) return;
    const engine::Transform* from = Muzzle.Get() ? Muzzle.Get() : GetTransform();
    GlobalComponent::EntityManager::Instance().OverallAlarm(owner, victim, from->Position(), ShootAlarmRange);
}

void RangedWeapon::MakeShootTrace(const engine::Vector3& direction, float length) const {
    // Tracer only switches the trace on here; the effect itself is chosen by ShotSfx.
    if (!Tracer.Get()) return;
    if (WeaponManager* effects = WeaponManager::Instance())
        effects->StartTraceSfx(Muzzle.Get(), ShotSfx, direction, length);
}

bool RangedWeapon::OwnedByPlayer() const {
    // The cast yields null for a missing owner as well as for one that is not a Human, so both
    // count as not the player.
    const auto* human = dynamic_cast<const Character::Human*>(WeaponOwner());
    return human && human->IsPlayer();
}

void RangedWeapon::Init() {
    Weapon::Init();
    if (OwnedByPlayer()) {
        AmmoManager* ammo = AmmoManager::Instance();
        AmmoContainer = ammo ? ammo->GetContainer(AmmoType) : nullptr;
    }
    // Calls RechargeFinish directly to skip the delay. A cartridge that still holds rounds is left
    // as it is.
    if (AmmoInCartridgeCount() <= 0) RechargeFinish();
}

void RangedWeapon::DeInit() {
    AmmoChangedEvent = AttackEvent{};
    RechargeStartedEvent = AttackEvent{};
    // Discharge compares the owner with the default player to decide on saving, so it runs before
    // the base class lets go of the weapon.
    Discharge();
    Weapon::DeInit();
}

int32_t RangedWeapon::Reserve() const {
    if (const JointAmmoContainer* container = AmmoContainer.Get()) return container->GetAmmoCount();
    return AmmoOutOfCartridgeCount;
}

void RangedWeapon::SetReserve(int32_t count) {
    if (JointAmmoContainer* container = AmmoContainer.Get())
        container->SetAmmoCount(count);
    else
        AmmoOutOfCartridgeCount = count;
}

namespace {
// Only the default player's bullet guns write the shared count back.
bool SavesSharedReserve(const RangedWeapon& gun) {
    // A true result also guarantees a bound container, which is why the callers use AmmoContainer
    // without testing it.
    if (gun.EnergyCost > 0 || !gun.AmmoContainer.Get()) return false;
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    const Character::HitEntity* owner = gun.WeaponOwner();
    return players && owner && owner == players->DefaulPlayer.Get();
}
}  // namespace

void RangedWeapon::Discharge() {
    if (IsFiniteAmmo) {
        // The rounds are returned before saving, so the saved count includes them: 7 in the
        // cartridge and 20 in reserve save as 27. A negative cartridge count takes nothing from
        // the reserve.
        SetReserve(Reserve() + std::max(0, ammoInCartridgeCount));
        if (SavesSharedReserve(*this)) AmmoContainer.Get()->SaveAmmo();
    }
    ammoInCartridgeCount = 0;
}

std::string RangedWeapon::AmmoCountText() const {
    if (!IsFiniteAmmo) return std::to_string(ammoInCartridgeCount);
    return std::to_string(ammoInCartridgeCount) + " / " + std::to_string(Reserve());
}

bool RangedWeapon::AimsAtFriend() const {
    const Character::HitEntity* owner = WeaponOwner();
    if (!owner) return false;
    static const int32_t characterLayer = engine::LayerMask::NameToLayer("Character");
    // A negative layer would make the shift for the mask below invalid.
    if (characterLayer < 0) return false;
    engine::Ray ray;
    const Character::TargetManager* aim = OwnedByPlayer() ? Character::TargetManager::Instance() : nullptr;
    if (aim) {
        ray = aim->GetCameraScreenPointToRay();
    } else {
        const engine::Transform* from = Muzzle.Get() ? Muzzle.Get() : GetGameObject()->GetTransform();
        // Holders other than the player look from the muzzle along their body's forward direction,
        // not along the muzzle's.
        ray = engine::Ray(from->Position(), owner->GetGameObject()->GetTransform()->Forward());
    }
    engine::RaycastHit hit;
    // The mask holds the character layer alone, so a friend behind an obstacle on another layer
    // still counts. Only the nearest character is judged; a friend behind an enemy goes unnoticed.
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, AttackDistance, 1 << characterLayer)) return false;
    const engine::Collider* collider = hit.collider.Get();
    const auto* entity = collider ? collider->GetGameObject()->GetComponent<Character::HitEntity>() : nullptr;
    if (!entity || entity == owner) return false;
    GlobalComponent::FactionsManager* factions = GlobalComponent::FactionsManager::Existing();
    return factions && factions->GetRelations(entity->Faction, owner->Faction) == GlobalComponent::Relations::Friendly;
}

// More than a query: it stamps the time that keeps a big gun's parts visible and may start a
// reload. The order sets the priority, so a friend in the line of fire is reported even during a
// cooldown or reload.
RangedAttackState RangedWeapon::GetRangedAttackState() {
    LastGetStateTime = engine::Time::GetTime();
    if (AimsAtFriend()) return RangedAttackState::ShootInFriendly;
    if (IsOnCooldown()) return RangedAttackState::Idle;
    if (IsRecharging) return RangedAttackState::Recharge;
    if (AmmoInCartridgeCount() > 0) return RangedAttackState::Shoot;
    CheckRecharge();
    // IsRecharging was false above, so here it tells whether CheckRecharge has just begun a
    // reload. A gun with an energy cost reports Idle even then.
    return IsRecharging && EnergyCost == 0 ? RangedAttackState::Recharge : RangedAttackState::Idle;
}

void RangedWeapon::RechargeFinish() {
    IsRecharging = false;
    if (!IsFiniteAmmo) {
        ammoInCartridgeCount = AmmoCartridgeCapacity;
    } else {
        const int32_t reserve = Reserve();
        // Moves what fits and what exists: capacity 30, 12 loaded and 10 in reserve move 10,
        // leaving 22 and 0. The inner max keeps the upper bound from dropping below the lower one
        // when the cartridge is overfull, which std::clamp does not allow.
        const int32_t n = std::clamp(reserve, 0, std::max(0, AmmoCartridgeCapacity - ammoInCartridgeCount));
        ammoInCartridgeCount += n;
        SetReserve(reserve - n);
    }
    if (AmmoChangedEvent) AmmoChangedEvent(this);
    if (RechargeSuccessfullEvent) RechargeSuccessfullEvent(this);
    // Saved after the transfer, so the stored reserve no longer includes the rounds now in the
    // cartridge.
    if (SavesSharedReserve(*this)) AmmoContainer.Get()->SaveAmmo();
}

}  // namespace Game::Weapons
