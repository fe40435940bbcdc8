#pragma once
// The hit effects of the game scene, built by code: the shared blood effect with a red and a
// green set of droplets, the sparks, and the water spray. Each is a root object named after
// its component; nothing plays until a hit moves it and starts it.
namespace engine {
class GameObject;
}

namespace Content {

struct HitEffectObjects {
    engine::GameObject* blood = nullptr;  // "BloodHitEffect", roots "RedBlood" and "GreenBlood"
    engine::GameObject* sparks = nullptr;  // "SparksHitEffect"
    engine::GameObject* waterSpray = nullptr;  // "WaterSpraySFX"
};

HitEffectObjects AddHitEffects();

}  // namespace Content
