/*
 * Update reads the speed of the player's rigidbody and turns it into local transforms: a depth for
 * this object, a random roll, and random depths for the lines. The body is looked up anew on each
 * update, so a missing manager, player or body simply counts as standing still.
 */
#include "game/camera/SpeedEffect.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/HitEntity.h"
#include "game/player/PlayerManager.h"

namespace Game::Effects {

float SpeedEffect::EffectAmount(float speed, float enableSpeed, float maxSpeed) {
    // Keeps the division below away from zero. With the defaults 5 and 20, a speed of 12.5 gives
    // 7.5 / 15 = 0.5.
    if (maxSpeed <= enableSpeed) return 1;
    return (std::clamp(speed, enableSpeed, maxSpeed) - enableSpeed) / (maxSpeed - enableSpeed);
}

namespace {
engine::Rigidbody* PlayerBody() {
    const Character::PlayerManager* players = Character::PlayerManager::Instance();
    Character::HitEntity* player = players ? players->Player.Get() : nullptr;
    return player ? player->GetGameObject()->GetComponent<engine::Rigidbody>() : nullptr;
}

void SetLocalZ(engine::Transform* t, float z) {
    engine::Vector3 p = t->LocalPosition();
    p.z = z;
    t->SetLocalPosition(p);
}
}  // namespace

void SpeedEffect::Update() {
    engine::Transform* t = GetTransform();
    const engine::Rigidbody* body = PlayerBody();
    const bool live = body && body->GetGameObject()->ActiveInHierarchy();
    const float speed = live ? body->Velocity().Magnitude() : 0;
    if (!live || speed <= velocityForEnableEffect) {
        // Only the depth goes back; the last roll and line depths stay as they were.
        SetLocalZ(t, minZPos);
        return;
    }
    SetLocalZ(t, engine::Mathf::Lerp(minZPos, maxZPos, EffectAmount(speed, velocityForEnableEffect, velocityForMaxEffect)));
    // A roll about the view axis: relative to the camera that carries the lines, so a turned
    // camera keeps them around its own line of sight.
    t->SetLocalRotation(engine::Quaternion::Euler(0, 0, engine::Random::Range(-deltaRot, deltaRot)));
    // The jitter starts from lineLocalZPos, not from the current depth, so it does not add up over
    // frames.
    for (auto& h : lines)
        if (engine::Transform* line = h.Get()) SetLocalZ(line, lineLocalZPos + engine::Random::Range(-deltaZ, deltaZ));
}

}  // namespace Game::Effects
