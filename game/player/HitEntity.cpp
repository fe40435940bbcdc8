/*
 * Holds the common life cycle of things that can be hurt: Initialization or Resurrect makes the
 * entity alive and registers it, OnHit turns damage into lost health, and OnDie closes the life.
 * OnHit stores the last-hit record before it calls OnDie, which reads the killer from that record.
 * Die is no separate way out but a large hit sent through the same OnHit.
 */
#include "game/player/HitEntity.h"

#include <algorithm>

#include "engine/object/Transform.h"
#include "game/core/EntityManager.h"
#include "game/economy/ProtectManager.h"
#include "game/npc/DriverStatus.h"
#include "game/player/HitEffects.h"
#include "game/quests/GameEventManager.h"

namespace Game::Character {

using GlobalComponent::EntityManager;

engine::Vector3 HitEntity::NPCShootVectorOffset() const {
    const engine::Transform* t = GetTransform();
    return t->Right() * NpcShootVectorOffset.x + t->Up() * NpcShootVectorOffset.y +
           t->Forward() * NpcShootVectorOffset.z;
}

void HitEntity::Awake() { Defence.Init(10); }

// With setUpHealth false Health keeps its present value, so the caller must have set it.
void HitEntity::Initialization(bool setUpHealth) {
    Dead = false;
    deathReported = false;
    DiedEvent.Clear();
    if (setUpHealth) Health.Setup();
    EntityManager::Instance().Register(this);
    LastDamageType = DamageType::Instant;
}

// Water does no harm by default; a subclass that can drown overrides this.
void HitEntity::Drowning(float, float) {}

void HitEntity::Resurrect() {
    if (!Dead) return;
    Health.Setup();
    Dead = false;
    deathReported = false;
    EntityManager::Instance().Register(this);
    ResurrectedEvent.Invoke();
}

void HitEntity::Die() { Die(nullptr); }

void HitEntity::Die(HitEntity* lastHitOwner) {
    // With 100 health the hit is 200: a defence of 0.5 against Instant still leaves 100 and kills,
    // while 0.6 leaves 80 and the entity lives on with 20.
    OnHit(DamageType::Instant, lastHitOwner, 2 * Health.Current, engine::Vector3::Zero(), engine::Vector3::Zero(), 0);
}

void HitEntity::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vector3& hitPos,
                      const engine::Vector3& hitVector, float defenceReduction) {
    if (Dead) return;
    if (IsPlayerClass()) {
        const GlobalComponent::ProtectManager* protect = GlobalComponent::ProtectManager::Instance();
        // Leaves before the record is written, so the last hit stays the one before.
        if (protect && protect->GodMode) return;
    }
    const float d = Defence.GetValue(damageType);
    // A sum of defences may exceed 1; a factor above 1 would turn the hit into healing.
    const float factor = d > defenceReduction ? std::min(d - defenceReduction, 1.0f) : 0.0f;
    // Defence 0.5 with a reduction of 0.2 gives factor 0.3, so 50 damage becomes 35.
    const float effective = damage - factor * damage;
    LastHitVector = hitVector;
    LastHitOwner = engine::Handle<HitEntity>(owner);
    lastHitBySeat = dynamic_cast<NPC::DriverStatus*>(owner) != nullptr;
    LastDamage = effective;
    LastDamageType = damageType;
    if (!Immortal) {
        Health.Change(-effective);
        OnHitEvent.Invoke(owner);
        // Death is handled before DamageEvent, so its listeners see the outcome of the hit.
        if (Health.Current <= 0) OnDie();
        DamageEvent.Invoke(effective, owner);
    }
    SpecifficEffect(hitPos);
}

void HitEntity::SpecifficEffect(const engine::Vector3& hitPos) {
    switch (HitEffect) {
    case HitEffectType::Blood:
        if (Extras::BloodHitEffect* e = Extras::BloodHitEffect::Instance()) e->Emit(hitPos);
        break;
    case HitEffectType::Sparks:
        if (Extras::SparksHitEffect* e = Extras::SparksHitEffect::Instance()) e->Emit(hitPos);
        break;
    }
}

bool HitEntity::OnHealthPickUp(float hp) {
    if (!Dead && Health.Current < Health.Max) Health.Change(hp);
    return false;
}

void HitEntity::OnDieEventCaller() { OnDie(); }

void HitEntity::OnDie() {
    if (deathReported) return;
    // Both flags go up before any outside call, so a listener that hurts the entity again cannot
    // start a second death.
    Dead = true;
    deathReported = true;
    EntityManager::Instance().OnDeath(this);
    DiedEvent.Invoke();
    HitEntity* killer = LastHitOwner.Get();
    if (lastHitBySeat) {
        // Credited to the player in the seat; a proxy that is gone or seats nobody reports nothing.
        auto* seat = static_cast<NPC::DriverStatus*>(killer);
        killer = seat ? seat->mainPlayer() : nullptr;
        if (!killer) return;
    }
    // Outside the seat case a death without an owner is reported too, with a null killer.
    if (auto* events = GlobalComponent::Qwest::GameEventManager::Existing())
        events->Event.NpcKilledEvent(GetTransform()->Position(), Faction, this, killer);
}

}  // namespace Game::Character
