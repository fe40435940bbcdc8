/*
 * Scales a set of particle systems to a radius that is either read from a sphere collider or grown
 * over time. Start collects the systems and picks the first radius; FixedUpdate then updates the
 * radius and passes it to the systems through SetAreaRadius.
 */
#include "game/combat/AreaVFX.h"

#include "engine/object/Time.h"
#include "engine/platform/Log.h"
#include "game/combat/ParticleSystemList.h"
#include "game/core/GameManager.h"

namespace Game::Effects {

engine::Vector3 AreaVFX::AreaScale(const engine::Vector3& multiplier, float r) {
    // For a multiplier of (2, 0, 1) and a radius of 3 the scale is (6, 1, 3).
    auto axis = [r](float m) { return m == 0 ? 1.0f : m * r; };
    return {axis(multiplier.x), axis(multiplier.y), axis(multiplier.z)};
}

void AreaVFX::Start() {
    if (const engine::SphereCollider* sample = SampleCollider.Get())
        defaultRadius = sample->Radius();
    else
        defaultRadius = StartFromMin ? MinRadius : MaxRadius;
    currRadius = defaultRadius;
    particleSystems.clear();
    particleSystems.reserve(10);
    for (auto& h : SceneObjects)
        if (engine::GameObject* go = h.Get())
            if (auto* system = go->GetComponent<engine::ParticleSystem>()) particleSystems.emplace_back(system);
    if (DebugLog_AreaVFX && GlobalComponent::GameManager::ShowDebugs)
        engine::Log::Info("AreaVFX " + GetGameObject()->Name() + " started");
    // Needs the list filled above, as only collected systems are scaled.
    SetAreaRadius(currRadius);
    effectIsActive = true;
}

void AreaVFX::FixedUpdate() {
    // Runs first because it may end the effect, and then the radius is left untouched in this
    // step.
    BaseFX::FixedUpdate();
    if (!effectIsActive) return;
    if (const engine::SphereCollider* sample = SampleCollider.Get()) {
        currRadius = sample->Radius();
        SetAreaRadius(currRadius);
    } else if (GrowPerSecond != 0 && currRadius >= MinRadius && currRadius <= MaxRadius) {
        // Stops at the first step that finds the radius past a bound.
        currRadius += GrowPerSecond * engine::Time::DeltaTime();
        // The radius is not clamped: with MaxRadius 3 and a step of 0.2, 2.9 becomes 3.1 and stays
        // there.
        SetAreaRadius(currRadius);
    }
}

void AreaVFX::ActivateFX() {
    currRadius = defaultRadius;
    SetAreaRadius(currRadius);
}

void AreaVFX::DeactivateFX() { StopParticleSystems(); }

void AreaVFX::SetAreaRadius(float r) {
    const engine::Vector3 scale = AreaScale(ScaleMultiplier, r);
    for (auto& h : particleSystems)
        if (engine::ParticleSystem* system = h.Get()) system->SetScale(scale);
}

void AreaVFX::StopParticleSystems() { StopAll(particleSystems); }

void AreaVFX::StopAndClearParticleSystems() {
    StopAll(particleSystems, engine::ParticleStopBehavior::StopEmittingAndClear);
}

}  // namespace Game::Effects
