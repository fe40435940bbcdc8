#pragma once
// The body's movement controller. For now what the humanoid body reads and resets: the
// converted movement amounts and the reset when the body is handed to a ragdoll; the move
// pipeline (and the surface sensor it will hold) come with the controller.
#include "engine/object/Behaviour.h"

namespace Game::Character {

class AnimationController : public engine::Behaviour {
public:
    float forwardAmount = 0;
    float turnAmount = 0;
    float strafeAmount = 0;

    float GetForwardAmount() const { return forwardAmount; }
    float GetStrafeAmount() const { return strafeAmount; }
    // Back on its feet: amounts zero.
    virtual void Reset();
    virtual void ResetCollisionNormal() {}
};

}  // namespace Game::Character
