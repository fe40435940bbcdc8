/*
 * Refills the counter on each trigger contact and drains it by frame time, so the wait restarts as
 * long as something still blocks the way.
 */
#include "game/npc/DummyNPCSensor.h"

#include "engine/object/GameObject.h"
#include "engine/object/Time.h"
#include "game/core/GameLayers.h"

namespace Game::NPC {

void DummyNPCSensor::OnTriggerStay(engine::Collider& other) {
    const engine::GameObject* go = other.GetGameObject();
    if (go->Layer() == GameLayers::Item || go->Name() == "ObstacleSensor") return;
    counter = 1;
}

void DummyNPCSensor::Update() {
    if (counter > 0) counter -= engine::Time::DeltaTime();
}

}  // namespace Game::NPC
