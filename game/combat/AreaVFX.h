#pragma once
// The visual side of a damage area: particle systems scaled to the area's radius, which
// follows a sphere collider or grows at a set rate between two bounds. Starting or stopping
// it only times it; the area plays and stops the systems itself.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/BaseFX.h"

namespace Game::Effects {

class AreaVFX : public BaseFX {
public:
    bool DebugLog_AreaVFX = false;
    // Each carries one particle system.
    std::vector<engine::Handle<engine::GameObject>> SceneObjects;
    // Per axis; an axis at 0 keeps the systems' scale 1 there.
    engine::Vector3 ScaleMultiplier = engine::Vector3::One();
    // When set, the radius follows it.
    engine::Handle<engine::SphereCollider> SampleCollider;
    float MinRadius = 1;
    float MaxRadius = 1;
    float GrowPerSecond = 0;
    bool StartFromMin = true;
    engine::Handle<engine::ParticleSystem> ps;
    std::vector<engine::Handle<engine::ParticleSystem>> particleSystems;
    float defaultRadius = 0;
    float currRadius = 0;

    void Start() override;
    void FixedUpdate() override;
    // Back to the starting radius.
    void ActivateFX() override;
    void DeactivateFX() override;

    // Scales every collected system to radius r.
    void SetAreaRadius(float r);
    void StopParticleSystems();
    void StopAndClearParticleSystems();

    // The systems' scale for radius r.
    static engine::Vector3 AreaScale(const engine::Vector3& multiplier, float r);
};

}  // namespace Game::Effects
