/*
 * Supplies the two halves of an explosion. BuildBlast sets up the Explosion component with its
 * reach, damage, push and layer masks, and the registered template calls it with the default
 * numbers. AddExplosionSFX assembles one scene object with three particle bursts and a sound
 * source, whose clip BlastSound computes sample by sample. The halves share no state in this code.
 */
#include "content/effects/ExplosionContent.h"

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "content/audio/Synth.h"
#include "content/effects/HitEffectsContent.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/object/Objects.h"
#include "engine/object/Transform.h"
#include "engine/render/Material.h"
#include "game/combat/Explosion.h"
#include "game/combat/ExplosionSFX.h"
#include "game/core/GameLayers.h"

namespace Content {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;

namespace {

constexpr int32_t kRate = 22050;

// Adapts BuildBlast to the template's builder signature, which passes nothing but the root; other
// strengths go to BuildBlast directly.
void BuildExplosion(GameObject& root) {
    ExplosionContent::BuildBlast(root, ExplosionContent::kRange, ExplosionContent::kDamage, ExplosionContent::kForce);
}

}  // namespace

void ExplosionContent::BuildBlast(GameObject& root, float range, float damage, float force) {
    using L = Game::GameLayers;
    auto* e = root.AddComponent<Game::Effects::Explosion>();
    e->ExplosionRange = range;
    e->MaxDamage = damage;
    e->MaxForce = force;
    e->ChangeHumanOnRagdoll = true;
    // No layer is in both this mask and the blocker mask below, so vehicles and people are
    // affected by a blast but don't shield others from it.
    e->AffectedLayerMask = L::Mask({L::Default, L::Character, L::Vehicle, L::Item, L::SmallDynamic, L::BigDynamic,
                                    L::SimpleStaticObject});
    // Buildings shield what stands behind them.
    e->ExplosionBlockerLayerMask = L::Mask({L::ComplexStaticObject, L::Walls});
}

void ExplosionContent::RegisterTemplates() {
    if (engine::Templates::IsRegistered(kExplosionTemplate)) return;
    engine::Templates::Register(kExplosionTemplate, BuildExplosion);
}

std::shared_ptr<engine::AudioClip> ExplosionContent::BlastSound() {
    std::vector<float> s(size_t(1.8f * kRate));
    // The fixed seed makes the noise, and so the bang, the same on each call.
    std::mt19937 rng(907);
    std::uniform_real_distribution<float> noise(-1, 1);
    Synth::LowPass crack{0.5f}, rumble{0.04f};
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        // One noise sample feeds both filters, but each filter keeps its own state, so it must be
        // called exactly once per sample and in order.
        const float n = noise(rng);
        // A sharp crack, a falling thump, and a long low rumble under both.
        const float c = crack(n) * std::exp(-t * 30);
        // The phase 55t - 12t² gives a pitch of 55 - 24t Hz: 55 at the start, 31 after one second.
        // Sweeping the phase rather than the frequency factor keeps that slope exact.
        const float thump = std::sin(2 * std::numbers::pi_v<float> * (55 * t - 12 * t * t)) * std::exp(-t * 5);
        const float r = rumble(n) * 6 * std::exp(-t * 1.8f);
        // The weighted sum can exceed 1; tanh bends such peaks smoothly back inside -1 to 1
        // instead of cutting them flat.
        s[i] = std::tanh(1.6f * (0.8f * c + 0.9f * thump + r));
    }
    return Synth::Finish("Sounds/Weapons/Explosion", s, 0.95f, kRate);
}

GameObject* ExplosionContent::AddExplosionSFX() {
    GameObject* root = GameObject::Create(kEffectName);
    // The root stays inactive while its parts are added and goes active only at the end, once the
    // effect component has its sound source.
    root->SetActive(false);
    auto additive = AdditiveParticles();

    // A white-yellow core blooming into orange flame.
    ParticleSystem* fire = AddBurst(root, "Fireball", 40,
                                    {{0.35f, 0.7f}, {2.5f, 7.0f}, {0.9f, 1.8f}, Color(1.0f, 0.92f, 0.55f, 1),
                                     Color(1.0f, 0.45f, 0.08f, 1), -0.15f});
    fire->Main().drag = 3.0f;
    fire->Shape().radius = 0.6f;
    // Alpha ends at 0, so the flames fade out instead of vanishing at full strength. The smoke
    // does the same.
    fire->ColorOverLifetimeModule() = {true, Color::White(), Color(0.9f, 0.2f, 0.02f, 0)};
    fire->SizeOverLifetimeModule() = {true, 0.6f, 1.6f};
    fire->SetSharedMaterial(additive);

    // Dark smoke rolling up and spreading after the flame.
    ParticleSystem* smoke = AddBurst(root, "Smoke", 30,
                                     {{1.6f, 2.8f}, {1.0f, 3.0f}, {1.4f, 2.6f}, Color(0.16f, 0.15f, 0.14f, 0.85f),
                                      Color(0.35f, 0.33f, 0.3f, 0.75f), -0.25f});
    smoke->Main().drag = 1.5f;
    smoke->Shape().radius = 0.8f;
    smoke->ColorOverLifetimeModule() = {true, Color::White(), Color(1, 1, 1, 0)};
    smoke->SizeOverLifetimeModule() = {true, 0.7f, 2.4f};

    // Chunks of street thrown out and falling back.
    ParticleSystem* debris = AddBurst(root, "Debris", 36,
                                      {{0.8f, 1.6f}, {6.0f, 14.0f}, {0.06f, 0.16f}, Color(0.12f, 0.11f, 0.1f, 1),
                                       Color(0.4f, 0.36f, 0.3f, 1), 1.6f});
    // Debris gets no fade, and the additive material is set on the fireball alone, since dark
    // smoke and rubble added to the picture would hardly show.
    debris->Shape().radius = 0.3f;

    GameObject* bang = GameObject::Create("Bang");
    bang->GetTransform()->SetParent(root->GetTransform(), false);
    auto* source = bang->AddComponent<engine::AudioSource>();
    // Without this the bang could sound as soon as the root is activated below, before any blast.
    source->SetPlayOnAwake(false);
    source->SetSpatialBlend(1);
    source->SetMinDistance(8);
    source->SetMaxDistance(300);
    source->SetClip(BlastSound());

    auto* fx = root->AddComponent<Game::Effects::ExplosionSFX>();
    fx->BlastSound = source;
    root->SetActive(true);
    return root;
}

}  // namespace Content
