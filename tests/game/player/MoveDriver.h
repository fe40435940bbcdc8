#pragma once
// Stands in for the player: hands one input record to the body's movement controller every
// physics step. Jump and reset are one-step requests and clear after the step.
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/player/AnimationController.h"

namespace movetest {

class MoveDriver : public engine::Behaviour {
public:
    Game::Character::AnimationController::Input input;
    bool driving = true;
    int steps = 0;

    void FixedUpdate() override {
        auto* c = GetComponent<Game::Character::AnimationController>();
        if (!driving || !c) return;
        c->Move(input);
        input.jump = input.reset = false;
        ++steps;
    }
};

}  // namespace movetest
