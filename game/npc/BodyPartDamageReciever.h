#pragma once
// A collider on one body part: hits on it are scaled and passed to the body it belongs to.
#include "engine/object/Handle.h"
#include "game/player/HitEntity.h"

namespace Game::NPC {

class BodyPartDamageReciever : public Character::HitEntity {
public:
    engine::Handle<Character::HitEntity> RerouteEntity;
    float DamageCounter = 1;

    // Melee counts once; anything else DamageCounter times. Without a body to pass it to the
    // hit is logged and dropped.
    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
               const engine::Vector3& hitPos, const engine::Vector3& hitVector, float defenceReduction = 0) override;
};

}  // namespace Game::NPC
