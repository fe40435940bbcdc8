/*
 * Bends a two-bone arm each late update so that the hand reaches toward a target. Start creates
 * two helper transforms and measures the bones; LateUpdate aims the upper arm, opens the elbow by
 * the law of cosines, aims the forearm and blends the result with the animated pose. Start must
 * have run first, since without the helpers LateUpdate does nothing.
 */
#include "game/player/RealFixedJoint.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/object/GameObject.h"

namespace Game::Character {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

void RealFixedJoint::Start() {
    Transform* self = GetTransform();
    engine::GameObject* start = engine::GameObject::Create("JointStart");
    // Beside the bone, so the helpers move with the body but not with the bone's own turn.
    start->GetTransform()->SetParent(self->Parent(), false);
    engine::GameObject* end = engine::GameObject::Create("JointEnd");
    end->GetTransform()->SetParent(start->GetTransform(), false);
    armIK = start->GetTransform();
    armRotation = end->GetTransform();
    const Transform* fore = Forearm.Get();
    const Transform* hand = Hand.Get();
    // Measured once, so later changes of scale are not followed.
    if (fore) upperArmLength = Vector3::Distance(self->Position(), fore->Position());
    if (fore && hand) forearmLength = Vector3::Distance(fore->Position(), hand->Position());
    armLength = upperArmLength + forearmLength;
}

// The end helper is a child of the start helper. It takes the bone's rotation while the parent
// looks at from, so turning the parent to target swings it along and keeps the bone's twist.
void RealFixedJoint::AimKeepingTwist(Transform& bone, const Vector3& from, const Vector3& target) {
    Transform* ik = armIK.Get();
    Transform* rotation = armRotation.Get();
    ik->SetPosition(bone.Position());
    ik->LookAt(from);
    rotation->SetPositionAndRotation(bone.Position(), bone.Rotation());
    ik->LookAt(target);
    bone.SetRotation(rotation->Rotation());
}

void RealFixedJoint::LateUpdate() {
    Transform* self = GetTransform();
    Transform* fore = Forearm.Get();
    Transform* hand = Hand.Get();
    Transform* target = Target.Get();
    if (!fore || !hand || !target || !armIK.Get() || !armRotation.Get()) return;
    Transform* root = RooTransform.Get();

    const Quaternion selfWas = self->LocalRotation();
    const Quaternion foreWas = fore->LocalRotation();
    const Quaternion rootWas = root ? root->LocalRotation() : Quaternion::Identity();
    if (root) root->SetLocalEulerAngles(OfsetRotation);

    AimKeepingTwist(*self, fore->Position(), target->Position());

    // Held 0.1 short of full reach, so the elbow stays bent. With both bones 0.3 long and a far
    // target, d is 0.5, the cosine 0.833 and the angle about 34 degrees.
    const float d = std::min(Vector3::Distance(self->Position(), target->Position()), armLength - 0.1f);
    const float angle = std::acos((d * d + upperArmLength * upperArmLength - forearmLength * forearmLength) / (2 * d) /
                                  upperArmLength) *
                        engine::Mathf::Rad2Deg;
    // Happens when the target is too near for unequal bones: lengths 0.4 and 0.2 with d at 0.1
    // give a cosine of 1.625.
    if (std::isnan(angle)) {
        // No solution: the arm as animated, the root as it was.
        self->SetLocalRotation(selfWas);
        fore->SetLocalRotation(foreWas);
        if (root) root->SetLocalRotation(rootWas);
        return;
    }

    self->Rotate(Vector3(0, 0, -angle), engine::Space::Self);
    AimKeepingTwist(*fore, hand->Position(), target->Position());
    self->RotateAround(self->Position(), target->Position() - self->Position(), elbowAngle);

    const float t = engine::Mathf::Clamp01(Transition);
    self->SetLocalRotation(Quaternion::Slerp(selfWas, self->LocalRotation(), t));
    fore->SetLocalRotation(Quaternion::Slerp(foreWas, fore->LocalRotation(), t));
    // The offsets are added after the blend, so they apply in full even when Transition is 0.
    fore->SetLocalEulerAngles(fore->LocalEulerAngles() + ForearmOfsetRotation);
    self->SetLocalEulerAngles(self->LocalEulerAngles() + HandOfsetRotation);
    if (root) root->SetLocalRotation(rootWas);
}

}  // namespace Game::Character
