#pragma once
// Puts the left hand on a raised two-handed gun: in the animator's IK pass, while the grip
// asks for it and the controller aims, the left hand goes to the gun's hand target and the
// elbow bends toward its hint.
#include "engine/animation/Animator.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "game/player/AnimationController.h"

namespace Game::Character {

class ShootinIKHandler : public engine::Behaviour {
public:
    engine::Handle<engine::Animator> anim;
    float ikWeightHand = 1;
    float ikWeightElbow = 1;
    bool DoIKAnimation = false;
    engine::Handle<engine::Transform> leftIKHandTarget;
    engine::Handle<engine::Transform> leftIKHandHint;
    engine::Handle<AnimationController> animationController;

    void Awake() override;
    void OnAnimatorIK(int32_t layer) override;
};

}  // namespace Game::Character
