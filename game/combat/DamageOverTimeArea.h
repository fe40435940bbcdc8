#pragma once
// A growing area that hurts every entity inside it once per period.
#include <cstdint>
#include <vector>

#include "engine/object/Handle.h"
#include "game/combat/EffectArea.h"
#include "game/player/DamageType.h"

namespace Game::Effects {

class DamageOverTimeArea : public EffectGrowingArea {
public:
    bool DebugLog_DoTArea = false;
    float TicPeriod = 1;
    float DamagePerTic = 100;
    Character::DamageType DamageType = Character::DamageType::Explosion;
    // Each entity once, however many of its colliders are inside.
    std::vector<engine::Handle<Character::HitEntity>> affectedHitEntities;
    std::vector<engine::Handle<Character::HitEntity>> ignoreHitEntities;
    float lastTicTime = 0;

    void FixedUpdate() override;
    void Deactivate() override;
    void SetIgnorable(const std::vector<Character::HitEntity*>& entities);
    using EffectArea::SetIgnorable;
    // The entity a collider stands for: its own, or the body a body part belongs to.
    static Character::HitEntity* EntityOf(const engine::Collider& collider);
    // How many of the entity's colliders are inside.
    int32_t CollidersInside(const Character::HitEntity* entity) const;

protected:
    void AddCollider(engine::Collider* collider) override;
    void RemoveCollider(engine::Collider* collider) override;

private:
    // Parallel to affectedHitEntities.
    std::vector<int32_t> colliderCounts;
};

}  // namespace Game::Effects
