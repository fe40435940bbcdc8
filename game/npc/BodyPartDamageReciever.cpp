/*
 * Passes a hit on one collider on to the linked body after scaling it, and leaves its own health
 * untouched.
 */
#include "game/npc/BodyPartDamageReciever.h"

#include "engine/object/GameObject.h"
#include "engine/platform/Log.h"

namespace Game::NPC {

void BodyPartDamageReciever::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                                   const engine::Vector3& hitPos, const engine::Vector3& hitVector,
                                   float defenceReduction) {
    Character::HitEntity* body = RerouteEntity.Get();
    if (!body) {
        engine::Log::Error(GetGameObject()->Name() + " 此部位没有关联 RerouteEntity ,Onwer Is " +
                           (owner ? owner->GetGameObject()->Name() : std::string()));
        return;
    }
    // With DamageCounter 2, a hit of 10 that is not melee reaches the body as 20, a melee one as
    // 10; defenceReduction is not scaled.
    const float multiplier = damageType == Character::DamageType::MeleeHit ? 1.0f : DamageCounter;
    body->OnHit(damageType, owner, damage * multiplier, hitPos, hitVector, defenceReduction);
}

}  // namespace Game::NPC
