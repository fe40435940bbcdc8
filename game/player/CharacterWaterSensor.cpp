/*
 * Compares a body's height with the water surface and drives both drowning and the splash from it.
 * FixedUpdate runs the base sensor first and then the slow timer, which calls SlowUpdate.
 */
#include "game/player/CharacterWaterSensor.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/player/HitEntity.h"

namespace Game::Character {

void CharacterWaterSensor::Awake() {
    WaterSensor::Awake();
    if (engine::ParticleSystem* splash = WaterEffect.Get()) splash->Stop();
}

void CharacterWaterSensor::Init(HitEntity* hitEntity) {
    WaterSensor::Init();
    currentHitEntity = hitEntity;
}

void CharacterWaterSensor::FixedUpdate() {
    WaterSensor::FixedUpdate();
    slowUpdateProc.ProceedOnFixedUpdate();
}

void CharacterWaterSensor::SlowUpdate() {
    HitEntity* body = currentHitEntity.Get();
    // Without a body the splash is left as it is, too.
    if (!body) return;
    const engine::Vector3 position = body->GetTransform()->Position();
    // With the surface at 10 and a depth of 1.6, a body at 8.5 gives 10.1 and is not in water; at
    // 8.3 it gives 9.9 and drowns. Drowning receives 8.4, the height where drowning starts.
    if (position.y + DepthForDrowning > waterHeight) {
        body->IsInWater = false;
    } else {
        if (CWS_DebugLog)
            engine::Log::Infof("{}: drowning {} under the surface", GetGameObject()->Name(), waterHeight - position.y);
        body->Drowning(waterHeight - DepthForDrowning, 1);
    }
    engine::ParticleSystem* splash = WaterEffect.Get();
    if (!splash) return;
    if (position.y + SplashDepth > waterHeight) {
        splash->Stop();
    } else {
        splash->GetTransform()->SetPosition(engine::Vector3(position.x, waterHeight, position.z));
        // Play is skipped while particles are being emitted, so the repeated checks do not start
        // the effect again.
        if (!splash->IsEmitting()) splash->Play();
    }
}

}  // namespace Game::Character
