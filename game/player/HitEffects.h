#pragma once
// What a hit shows where it lands: one shared effect object per kind moves to the hit point
// and plays there (blood on bodies, sparks on hard things); blood may instead come from pooled
// effect templates that go back to the pool after a fixed time. Beside them: a water spray,
// two older effect components and a red screen overlay that fades out after a hit.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"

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

class WaterSpraySFX : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::ParticleSystem>> emmiters;

    static WaterSpraySFX* Instance();

    void Awake() override;
    void Emit(const engine::Vector3& pos);
    void OnDestroy() override;
};

// The older effect components. Their emitters are of a kind this engine does not have, so
// the lists stay empty and emit nothing; BloodSFX still shows its pooled templates.
class BloodSFX : public engine::Behaviour {
public:
    static constexpr float DestructPrefabTime = 5.0f;

    std::vector<engine::Handle<engine::GameObject>> BloodSFXPrefabs;
    std::vector<engine::Handle<engine::Component>> emmiters;

    static BloodSFX* Instance();

    void Awake() override;
    void Emit(const engine::Vector3& pos);
    void OnDestroy() override;
};

class SparksSFX : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::Component>> emmiters;

    static SparksSFX* Instance();

    void Awake() override;
    // Only moves the object.
    void Emit(const engine::Vector3& pos);
    void OnDestroy() override;
};

// A full-screen red image that shows at MaxAlpha right after a hit and fades out linearly
// over FadeoutTimer seconds; transparent until the first hit.
class BloodScreenSplash : public engine::Behaviour {
public:
    float FadeoutTimer = 1.0f;
    float MaxAlpha = 0.5f;
    engine::Handle<engine::Image> bloodTexture;
    float timeout = 0.0f;

    static BloodScreenSplash* Instance();

    void Hit();
    // The opacity the overlay takes this frame.
    float Opacity() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Game::Character::Extras
