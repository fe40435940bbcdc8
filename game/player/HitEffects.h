#pragma once
// What a hit shows where it lands: one shared effect object per kind moves to the hit point
// and plays there (blood on bodies, sparks on hard things); blood may instead come from pooled
// effect templates that go back to the pool after a fixed time.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/render/ParticleSystem.h"

namespace Game::Character {

class BaseHitEffect : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::ParticleSystem>> emmiters;

    virtual void Emit(const engine::Vector3& pos) = 0;

protected:
    void CollectEmitters(engine::GameObject* root);
    void PlayEmitters();
};

}  // namespace Game::Character

namespace Game::Character::Extras {

class BloodHitEffect : public BaseHitEffect {
public:
    static constexpr float DestructPrefabTime = 5.0f;

    engine::Handle<engine::GameObject> RedRoot;
    engine::Handle<engine::GameObject> GreenRoot;
    std::vector<engine::Handle<engine::GameObject>> BloodSFXPrefabs;

    // The one created last in the scene; none before.
    static BloodHitEffect* Instance();

    // Green in review mode, else red.
    void Awake() override;
    void Emit(const engine::Vector3& pos) override;
    void OnDestroy() override;
};

class SparksHitEffect : public BaseHitEffect {
public:
    static SparksHitEffect* Instance();

    void Awake() override;
    void Emit(const engine::Vector3& pos) override;
    void OnDestroy() override;
};

}  // namespace Game::Character::Extras
