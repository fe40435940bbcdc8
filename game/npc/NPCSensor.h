#pragma once
// The volume around a combat NPC: what enters may become a target, what leaves stops being one.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"

namespace Game::NPC {

class SmartHumanoidController;

class NPCSensor : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Handle<SmartHumanoidController> SmartNpcController;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    SmartHumanoidController* Controller() const;
};

}  // namespace Game::NPC
