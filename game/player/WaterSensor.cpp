/*
 * Counts entered water triggers and, in each physics step, turns the count into the InWater flag.
 * The flag therefore changes at the next CheckSurface, not in the trigger call itself.
 */
#include "game/player/WaterSensor.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/platform/Log.h"
#include "game/core/GameLayers.h"

namespace Game::Character {

void WaterSensor::Awake() {
    // Shared by all sensors, so the lookup is skipped once one of them has found the layer.
    if (waterLayerNumber < 0) waterLayerNumber = GameLayers::NameToLayer("Water");
    waterHeight = defaultSurfaceHeight;
    if (!sensorCollider) sensorCollider = GetComponent<engine::Collider>();
}

void WaterSensor::OnEnable() {
    if (DebugLog) engine::Log::Infof("{}: water sensor active", GetGameObject()->Name());
}

void WaterSensor::Start() { gameIsStarted = true; }

void WaterSensor::FixedUpdate() { CheckSurface(); }

void WaterSensor::Init() { CheckSurface(); }

void WaterSensor::CheckSurface() { currSurfaceStatePack.InWater = waterTriggersCount > 0; }

void WaterSensor::Reset(bool onGroud) {
    waterTriggersCount = 0;
    lastEnteredTrigger.Reset();
    waterHeight = defaultSurfaceHeight;
    currSurfaceStatePack.SetTypePack(onGroud, false, false);
}

void WaterSensor::OnTriggerEnter(engine::Collider& other) {
    // A repeated enter of the same volume is not counted, otherwise its single exit would leave
    // the count at 1 and the body in water.
    if (other.GetGameObject()->Layer() != waterLayerNumber || lastEnteredTrigger.Get() == &other) return;
    waterHeight = other.GetTransform()->Position().y;
    lastEnteredTrigger = &other;
    ++waterTriggersCount;
    if (DebugLog)
        engine::Log::Infof("{}: entered water {} (surface {}, inside {})", GetGameObject()->Name(),
                           other.GetGameObject()->Name(), waterHeight, waterTriggersCount);
}

void WaterSensor::OnTriggerExit(engine::Collider& other) {
    if (other.GetGameObject()->Layer() != waterLayerNumber) return;
    if (lastEnteredTrigger.Get() == &other) lastEnteredTrigger.Reset();
    // Held at 0 because an exit can still arrive after Reset has cleared the count. At -1, the
    // next enter would only bring it to 0 and InWater would stay false.
    waterTriggersCount = std::max(0, waterTriggersCount - 1);
    if (DebugLog)
        engine::Log::Infof("{}: left water {} (inside {})", GetGameObject()->Name(), other.GetGameObject()->Name(),
                           waterTriggersCount);
}

}  // namespace Game::Character
