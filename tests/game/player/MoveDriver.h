#pragma once
// Stands in for the player: hands one input record to the body's movement controller every
// physics step. Jump and reset are one-step requests and clear after the step.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "game/player/AnimationController.h"

namespace movetest {

// A stick deflection as the player makes it, the camera looking along the world's +z turned
// by yaw degrees and at a point 50 ahead of `from`.
inline Game::Character::AnimationController::Input Stick(float forward, float side, float yaw = 0,
                                                         const engine::Vector3& from = engine::Vector3::Zero()) {
    Game::Character::AnimationController::Input in;
    const engine::Quaternion cam = engine::Quaternion::Euler(0, yaw, 0);
    in.camMove = cam * engine::Vector3(side, 0, forward);
    in.inputMove = engine::Vector3(side, forward, 0);
    in.lookPos = from + cam * engine::Vector3(0, 1.5f, 50);
    return in;
}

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
