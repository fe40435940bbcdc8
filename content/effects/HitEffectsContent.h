#pragma once
// The hit effects of the game scene, built by code: the shared blood effect with a red and a
// green set of droplets, the sparks, and the water spray. Each is a root object named after
// its component; nothing plays until a hit moves it and starts it.
#include <cstdint>
#include <memory>

#include "engine/math/Color.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class GameObject;
class Material;
}

namespace Content {

struct HitEffectObjects {
    engine::GameObject* blood = nullptr;  // "BloodHitEffect", roots "RedBlood" and "GreenBlood"
    engine::GameObject* sparks = nullptr;  // "SparksHitEffect"
    engine::GameObject* waterSpray = nullptr;  // "WaterSpraySFX"
};

HitEffectObjects AddHitEffects();

// What each particle of a burst starts with.
struct Look {
    engine::MinMaxFloat lifetime, speed, size;
    engine::Color from, to;  // each particle picks between the two
    float gravity = 0.0f;
};

// Light-adding particles (flashes, sparks, fire) on the engine's soft round particle texture: a
// bare material would draw every particle as a hard-edged square.
std::shared_ptr<engine::Material> AdditiveParticles();

// A one-shot burst in world space under parent: it stays where it was emitted when the effect moves on.
engine::ParticleSystem* AddBurst(engine::GameObject* parent, const char* name, int32_t count, const Look& look);

}  // namespace Content
