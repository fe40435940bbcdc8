#include "game/player/HitEffects.h"

#include <random>

#include "engine/math/Random.h"
#include "engine/object/Transform.h"
#include "game/core/GameManager.h"
#include "game/core/PoolManager.h"

namespace Game::Character {

void BaseHitEffect::CollectEmitters(engine::GameObject* root) {
    emmiters.clear();
    if (!root) return;
    for (engine::ParticleSystem* p : root->GetComponentsInChildren<engine::ParticleSystem>(true))
        emmiters.emplace_back(p);
}

void BaseHitEffect::PlayEmitters() {
    for (auto& h : emmiters)
        if (engine::ParticleSystem* p = h.Get()) p->Play(false);
}

}  // namespace Game::Character

namespace Game::Character::Extras {

namespace {
engine::Handle<BloodHitEffect> bloodInstance;
engine::Handle<SparksHitEffect> sparksInstance;
}  // namespace

BloodHitEffect* BloodHitEffect::Instance() { return bloodInstance.Get(); }

void BloodHitEffect::Awake() {
    const GlobalComponent::GameManager* game = GlobalComponent::GameManager::Instance();
    const bool review = game && game->ToExamineVersion;
    CollectEmitters(review ? GreenRoot.Get() : RedRoot.Get());
    bloodInstance = engine::Handle<BloodHitEffect>(this);
}

void BloodHitEffect::Emit(const engine::Vector3& pos) {
    GetTransform()->SetPosition(pos);
    if (BloodSFXPrefabs.empty()) {
        PlayEmitters();
        return;
    }
    auto* pool = GlobalComponent::PoolManager::Existing();
    if (!pool) return;
    const int index = engine::Random::Range(0, int(BloodSFXPrefabs.size()));
    engine::GameObject* copy = pool->GetFromPool(BloodSFXPrefabs[size_t(index)].Get(), pos, engine::Quaternion::Identity());
    if (copy) pool->ReturnToPoolWithDelay(copy, DestructPrefabTime);
}

void BloodHitEffect::OnDestroy() {
    if (bloodInstance.Get() == this) bloodInstance = {};
}

SparksHitEffect* SparksHitEffect::Instance() { return sparksInstance.Get(); }

void SparksHitEffect::Awake() {
    CollectEmitters(GetGameObject());
    sparksInstance = engine::Handle<SparksHitEffect>(this);
}

void SparksHitEffect::Emit(const engine::Vector3& pos) {
    GetTransform()->SetPosition(pos);
    PlayEmitters();
}

void SparksHitEffect::OnDestroy() {
    if (sparksInstance.Get() == this) sparksInstance = {};
}

}  // namespace Game::Character::Extras
