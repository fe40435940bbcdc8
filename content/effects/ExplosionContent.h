#pragma once
// The blast of the game scene, built by code: the explosion template every rocket, grenade
// and point-blank shot takes from the pool, and the scene's "ExplosionSFX" object with its
// fireball, smoke and debris and a synthesised bang.
#include <memory>

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace Content {

class ExplosionContent {
public:
    static constexpr const char* kExplosionTemplate = "Prefab/Effects/Explosion";
    static constexpr const char* kEffectName = "ExplosionSFX";
    static constexpr float kRange = 8;
    static constexpr float kDamage = 150;
    static constexpr float kForce = 900;

    // Idempotent.
    static void RegisterTemplates();
    // A blast of the given reach, damage and push on root: what it hurts and what shields from it.
    static void BuildBlast(engine::GameObject& root, float range, float damage, float force);
    // The scene's blast effect; nothing plays until a blast moves it there.
    static engine::GameObject* AddExplosionSFX();
    // A deep bang with a rumbling tail.
    static std::shared_ptr<engine::AudioClip> BlastSound();
};

}  // namespace Content
