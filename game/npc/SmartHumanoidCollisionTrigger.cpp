/*
 * Reports its side on each stay call whose collider's layer bit is in the mask, since the
 * controller clears the flags after moving.
 */
#include "game/npc/SmartHumanoidCollisionTrigger.h"

#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"

namespace Game::NPC {

void SmartHumanoidCollisionTrigger::OnTriggerStay(engine::Collider& other) {
    SmartHumanoidController* c = HumanoidController.Get();
    if (!c || !c->IsInited()) return;
    if ((c->CollisionTriggerMask & (1 << other.GetGameObject()->Layer())) == 0) return;
    c->UpdateSensorInfo(SensorType);
}

}  // namespace Game::NPC
