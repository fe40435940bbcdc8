/*
 * Shows a blast in one of two ways. Without a template, the shared particle systems gathered in
 * Awake are moved to the spot and restarted with the sound; with one, a routine borrows a pooled
 * copy and returns it after PrefabDestructTime. Awake registers the object that Instance hands
 * out.
 */
#include "game/combat/ExplosionSFX.h"

#include "engine/audio/AudioSource.h"
#include "engine/object/Transform.h"
#include "game/core/PoolManager.h"

namespace Game::Effects {

namespace {
engine::Handle<ExplosionSFX> instance;
}

ExplosionSFX* ExplosionSFX::Instance() { return instance.Get(); }

void ExplosionSFX::Awake() {
    instance = this;
    emmiters.clear();
    for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(true)) emmiters.emplace_back(ps);
}

void ExplosionSFX::OnDestroy() {
    // A newer object may have registered since; its entry must survive this one's destruction.
    if (instance.Get() == this) instance = nullptr;
}

void ExplosionSFX::Emit(const engine::Vector3& position, engine::GameObject* effectPrefab) {
    Emit(position, effectPrefab, nullptr, 1);
}

void ExplosionSFX::Emit(const engine::Vector3& position, engine::GameObject* effectPrefab,
                        const std::shared_ptr<engine::AudioClip>&, float) {
    lastPrefab = effectPrefab;
    if (!effectPrefab) {
        GetTransform()->SetPosition(position);
        for (const auto& h : emmiters)
            if (engine::ParticleSystem* ps = h.Get()) {
                // Stopped first, so a system still busy with the previous blast is started again.
                ps->Stop();
                ps->Play(false);
            }
        if (engine::AudioSource* source = BlastSound.Get()) source->Play();
        return;
    }
    if (IsActiveAndEnabled()) StartRoutine(ShowPrefab(effectPrefab, position));
}

engine::Routine ExplosionSFX::ShowPrefab(engine::Handle<engine::GameObject> prefab, engine::Vector3 position) {
    auto* pool = GlobalComponent::PoolManager::Existing();
    engine::GameObject* copy = pool && prefab.Get() ? pool->GetFromPool(prefab.Get(), position, engine::Quaternion::Identity()) : nullptr;
    if (!copy) co_return;
    // The copy may be destroyed during the wait, so a handle is kept across it and the pool is
    // looked up again afterwards.
    engine::Handle<engine::GameObject> shown(copy);
    co_await engine::WaitForSeconds{PrefabDestructTime};
    if (auto* p = GlobalComponent::PoolManager::Existing()) p->ReturnToPool(shown.Get());
}

}  // namespace Game::Effects
