#pragma once
// An arm that reaches for a target late in each frame, sitting on the upper bone: it aims at
// the target keeping its twist, bends the elbow by the law of cosines, swings the elbow about
// the shoulder-target line, and blends into the animated pose by Transition. A target it
// cannot solve for (at the shoulder) leaves the arm as animated.
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

namespace Game::Character {

class RealFixedJoint : public engine::Behaviour {
public:
    bool Debug = false;
    engine::Handle<engine::Transform> Forearm;
    engine::Handle<engine::Transform> Hand;
    engine::Handle<engine::Transform> Target;
    engine::Handle<engine::Transform> RooTransform;
    engine::Vector3 OfsetRotation{90, 0, 0};
    engine::Vector3 ForearmOfsetRotation{90, 0, 0};
    engine::Vector3 HandOfsetRotation{90, 0, 0};
    float Transition = 0.1f;
    float elbowAngle = 0;
    engine::Handle<engine::Transform> armIK;
    engine::Handle<engine::Transform> armRotation;
    float upperArmLength = 0;
    float forearmLength = 0;
    float armLength = 0;

    void Start() override;
    void LateUpdate() override;

private:
    // Turns bone toward the target keeping its twist: the aim from bone toward from is
    // carried onto the aim toward the target.
    void AimKeepingTwist(engine::Transform& bone, const engine::Vector3& from, const engine::Vector3& target);
};

}  // namespace Game::Character
