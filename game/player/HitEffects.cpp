/*
 * Plays hit effects through one claimed object per class: Awake gathers the emitters and claims
 * the place, Instance returns its holder, and OnDestroy gives it up. Emit first moves the object
 * to the hit point and then replays its emitters or shows a pooled template, depending on the
 * class. The screen overlay takes no point: Hit starts a timer, and Update turns the time left
 * into the image's opacity.
 */
#include "game/player/HitEffects.h"

#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/object/Time.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/GameManager.h"
#include "game/core/LatestEffect.h"
#include "game/core/PoolManager.h"

namespace {

using Game::GlobalComponent::Claim;
using Game::GlobalComponent::CollectParticles;
using Game::GlobalComponent::Latest;
using Game::GlobalComponent::ParticleList;
using Game::GlobalComponent::Release;

// Every hit bursts at its own point; the last hit's drops keep flying.
void PlayParticles(const ParticleList& list) { Game::GlobalComponent::ReplayParticles(list, false); }

// A random template of the list, taken from the pool at pos and handed back after seconds.
void ShowPooledTemplate(const std::vector<engine::Handle<engine::GameObject>>& prefabs, const engine::Vector3& pos,
                        float seconds) {
    // An empty list has no index to draw, so it must leave before the random pick.
    if (prefabs.empty()) return;
    auto* pool = Game::GlobalComponent::PoolManager::Existing();
    if (!pool) {
        engine::Log::Error("Blood effect templates need a PoolManager in the scene");
        return;
    }
    // The upper bound is left out: three templates give index 0, 1 or 2.
    const int32_t index = engine::Random::Range(0, int32_t(prefabs.size()));
    engine::GameObject* copy = pool->GetFromPool(prefabs[size_t(index)].Get(), pos, engine::Quaternion::Identity());
    // The return is booked only for a copy the pool did hand out.
    if (copy) pool->ReturnToPoolWithDelay(copy, seconds);
}

}  // namespace

namespace Game::Character {

void BaseHitEffect::CollectEmitters(engine::GameObject* root) { CollectParticles(root, emmiters); }

void BaseHitEffect::PlayEmitters() { PlayParticles(emmiters); }

}  // namespace Game::Character

namespace Game::Character::Extras {

BloodHitEffect* BloodHitEffect::Instance() { return Latest<BloodHitEffect>().Get(); }

void BloodHitEffect::Awake() {
    const GlobalComponent::GameManager* game = GlobalComponent::GameManager::Instance();
    // Without a GameManager this is false and the red root is used. The flag is read here and not
    // in Emit, so a later change does not switch the emitters.
    const bool review = game && game->ToExamineVersion;
    CollectEmitters(review ? GreenRoot.Get() : RedRoot.Get());
    Claim(this);
}

void BloodHitEffect::Emit(const engine::Vector3& pos) {
    GetTransform()->SetPosition(pos);
    // A filled template list replaces the collected emitters; the two are not played together.
    if (BloodSFXPrefabs.empty())
        PlayEmitters();
    else
        ShowPooledTemplate(BloodSFXPrefabs, pos, DestructPrefabTime);
}

void BloodHitEffect::OnDestroy() { Release(this); }

SparksHitEffect* SparksHitEffect::Instance() { return Latest<SparksHitEffect>().Get(); }

void SparksHitEffect::Awake() {
    CollectEmitters(GetGameObject());
    Claim(this);
}

void SparksHitEffect::Emit(const engine::Vector3& pos) {
    // The move comes first, so the burst starts at the new point and not at the last one.
    GetTransform()->SetPosition(pos);
    PlayEmitters();
}

void SparksHitEffect::OnDestroy() { Release(this); }

WaterSpraySFX* WaterSpraySFX::Instance() { return Latest<WaterSpraySFX>().Get(); }

void WaterSpraySFX::Awake() {
    CollectParticles(GetGameObject(), emmiters);
    Claim(this);
}

void WaterSpraySFX::Emit(const engine::Vector3& pos) {
    GetTransform()->SetPosition(pos);
    PlayParticles(emmiters);
}

void WaterSpraySFX::OnDestroy() { Release(this); }

BloodSFX* BloodSFX::Instance() { return Latest<BloodSFX>().Get(); }

void BloodSFX::Awake() {
    emmiters.clear();
    Claim(this);
}

void BloodSFX::Emit(const engine::Vector3& pos) {
    GetTransform()->SetPosition(pos);
    ShowPooledTemplate(BloodSFXPrefabs, pos, DestructPrefabTime);
}

void BloodSFX::OnDestroy() { Release(this); }

SparksSFX* SparksSFX::Instance() { return Latest<SparksSFX>().Get(); }

void SparksSFX::Awake() {
    emmiters.clear();
    Claim(this);
}

void SparksSFX::Emit(const engine::Vector3& pos) { GetTransform()->SetPosition(pos); }

void SparksSFX::OnDestroy() { Release(this); }

BloodScreenSplash* BloodScreenSplash::Instance() { return Latest<BloodScreenSplash>().Get(); }

void BloodScreenSplash::Awake() {
    Claim(this);
    bloodTexture = engine::Handle<engine::Image>(GetGameObject()->GetComponent<engine::Image>());
}

// A hit during a fade starts it again from full; the times do not add up.
void BloodScreenSplash::Hit() { timeout = FadeoutTimer; }

float BloodScreenSplash::Opacity() const {
    // No fade time means nothing to show, not a division by zero.
    if (!(FadeoutTimer > 0.0f)) return 0.0f;
    // With FadeoutTimer 1, MaxAlpha 0.5 and 0.25 s left the opacity is 0.125. The clamp turns a
    // timeout below zero into 0.
    return engine::Mathf::Clamp01(timeout / FadeoutTimer) * MaxAlpha;
}

void BloodScreenSplash::Update() {
    if (engine::Image* image = bloodTexture.Get()) {
        // Only the alpha is replaced, so the image keeps its own tint.
        engine::Color c = image->GetColor();
        c.a = Opacity();
        image->SetColor(c);
    }
    // Lowered after the opacity is set, so the first Update after a hit shows the full MaxAlpha.
    timeout -= engine::Time::DeltaTime();
}

void BloodScreenSplash::OnDestroy() { Release(this); }

}  // namespace Game::Character::Extras
