#pragma once
// Everything that can be hurt carries one: the body of the player or of an NPC, a body part,
// a ragdoll bone, a vehicle's health, a driver's seat. OnHit is the single entry through which
// every kind of damage is applied; subclasses override the virtual operations below.
#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Delegate.h"
#include "engine/object/Handle.h"
#include "engine/physics/Collider.h"
#include "game/economy/CharacterStat.h"
#include "game/economy/WeaponNameList.h"
#include "game/npc/Faction.h"
#include "game/player/DamageType.h"
#include "game/player/Defence.h"

namespace Game::Character {

class HitEntity : public engine::Behaviour {
public:
    engine::Delegate<void(float, HitEntity*)> DamageEvent;
    GlobalComponent::Faction Faction = GlobalComponent::Faction::NoneFaction;
    engine::Handle<engine::Collider> MainCollider;
    HitEffectType HitEffect = HitEffectType::Blood;
    bool Immortal = false;
    engine::Vector3 LastHitVector;
    float LastDamage = 0;
    engine::Handle<HitEntity> LastHitOwner;
    DamageType LastDamageType = DamageType::Instant;
    bool IsInWater = false;
    Stats::CharacterStat Health{"Health", 100, 0};
    bool Dead = false;
    Shop::WeaponNameList KilledByAbillity = Shop::WeaponNameList::None;
    Character::Defence Defence;
    float ExperienceForAKill = 100;
    engine::Vector3 NpcShootVectorOffset;
    engine::Delegate<void(HitEntity*)> OnHitEvent;
    engine::Delegate<void()> DiedEvent;
    engine::Delegate<void()> ResurrectedEvent;
    bool IsDebug = false;

    bool IsDead() const { return Dead; }
    // The aim point offset in the entity's own axes, as a world vector.
    engine::Vector3 NPCShootVectorOffset() const;
    void SetNPCShootVectorOffset(const engine::Vector3& offset) { NpcShootVectorOffset = offset; }
    bool DeadByDamage(float damage) const { return damage >= Health.Current; }

    // Creation: room for the usual pairs in the defence list.
    void Awake() override;

    // Alive again from a pool: died listeners dropped, registered, last damage type Instant.
    virtual void Initialization(bool setUpHealth = true);
    virtual void Drowning(float waterHeight, float drowningDamageCounter);
    // Only when dead: full health, registered again, ResurrectedEvent.
    virtual void Resurrect();
    // An instant kill (twice the current health); defence against Instant and Immortal apply.
    virtual void Die();
    virtual void Die(HitEntity* lastHitOwner);
    // The damage rule: defence (reduced by defenceReduction, the factor never above 1), the
    // last-hit record (also when Immortal), health, OnHitEvent, death, DamageEvent, the effect.
    virtual void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
                       const engine::Vector3& hitVector, float defenceReduction = 0);
    virtual void SpecifficEffect(const engine::Vector3& hitPos);
    // Heals while below the maximum; answers false in every case.
    virtual bool OnHealthPickUp(float hp);
    virtual void OnDieEventCaller();
    // The death rule, once per life: Dead, the registry, DiedEvent, the kill report.
    virtual void OnDie();

protected:
    // True only on the player's own class: god mode guards that class alone.
    virtual bool IsPlayerClass() const { return false; }
    // Whether this life's death was already reported: a subclass may set Dead before it
    // hands over to the common death rule, which must still run once.
    bool deathReported = false;
    // The last hit came from a vehicle seat's proxy (kept apart: the proxy may be gone by death).
    bool lastHitBySeat = false;
};

}  // namespace Game::Character
