/*
 * Looks up the animator and the controller once in Awake, then writes the left arm's goals on each
 * IK pass that meets the conditions. Hand and elbow are handled apart, so either transform may be
 * absent.
 */
#include "game/player/ShootinIKHandler.h"

#include "engine/object/GameObject.h"

namespace Game::Character {

using engine::AvatarIKGoal;
using engine::AvatarIKHint;

void ShootinIKHandler::Awake() {
    anim = GetComponent<engine::Animator>();
    animationController = GetComponent<AnimationController>();
}

void ShootinIKHandler::OnAnimatorIK(int32_t) {
    engine::Animator* animator = anim.Get();
    const AnimationController* controller = animationController.Get();
    // When a condition fails, the pass writes neither positions nor weights, and the animator gets
    // nothing from here.
    if (!DoIKAnimation || !animator || !controller || !controller->IsAming()) return;
    if (const engine::Transform* target = leftIKHandTarget.Get()) {
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, ikWeightHand);
        animator->SetIKPosition(AvatarIKGoal::LeftHand, target->Position());
        animator->SetIKRotation(AvatarIKGoal::LeftHand, target->Rotation());
    }
    if (const engine::Transform* hint = leftIKHandHint.Get()) {
        animator->SetIKHintPositionWeight(AvatarIKHint::LeftElbow, ikWeightElbow);
        animator->SetIKHintPosition(AvatarIKHint::LeftElbow, hint->Position());
    }
}

}  // namespace Game::Character
