#pragma once
// The water sensor of an NPC body or a ragdoll: four times a second it tells the body it is
// drowning once its position lies deeper than DepthForDrowning under the surface, and plays
// the splash on the surface while the body is under it.
#include "engine/object/Handle.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/SlowUpdateProc.h"
#include "game/player/WaterSensor.h"

namespace Game::Character {

class HitEntity;

class CharacterWaterSensor : public WaterSensor {
public:
    static constexpr float slowUpdateTime = 0.25f;
    // The splash plays while the body lies deeper than this under the surface.
    static constexpr float SplashDepth = 0.2f;

    bool CWS_DebugLog = false;
    // Splash particles.
    engine::Handle<engine::ParticleSystem> WaterEffect;
    float DepthForDrowning = 1.6f;
    float DrowningDamageMult = 1;

    using WaterSensor::Init;
    // Checks once and reports to hitEntity from now on.
    void Init(HitEntity* hitEntity);
    HitEntity* CurrentHitEntity() const { return currentHitEntity.Get(); }

    void Awake() override;
    void FixedUpdate() override;

private:
    void SlowUpdate();

    engine::Handle<HitEntity> currentHitEntity;
    GlobalComponent::SlowUpdateProc slowUpdateProc{this, &CharacterWaterSensor::SlowUpdate, slowUpdateTime};
};

}  // namespace Game::Character
