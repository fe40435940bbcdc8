#pragma once
// A trigger in front of a quiet walker: while anything but items and other walkers' sensors
// stands in it, and for a second after, the walker may not move.
#include "engine/object/Behaviour.h"
#include "engine/physics/Collider.h"

namespace Game::NPC {

class DummyNPCSensor : public engine::Behaviour {
public:
    float counter = 0;

    bool CanMove() const { return counter <= 0; }

    void OnTriggerStay(engine::Collider& other) override;
    void Update() override;
};

}  // namespace Game::NPC
