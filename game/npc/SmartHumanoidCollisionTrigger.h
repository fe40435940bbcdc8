#pragma once
// One of a combat NPC's three obstacle feelers (front, right, left): while an obstacle of the
// controller's mask stays inside, that side counts as blocked.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/npc/SmartHumanoidController.h"

namespace Game::NPC {

class SmartHumanoidCollisionTrigger : public engine::Behaviour {
public:
    HumanoidSensorType SensorType = HumanoidSensorType::Front;
    engine::Handle<SmartHumanoidController> HumanoidController;

    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace Game::NPC
