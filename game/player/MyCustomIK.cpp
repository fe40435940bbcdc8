/*
 * Bends limbs of two bones so that the hand reaches for a target, the angle at the upper bone
 * coming from the triangle of both bone lengths and the target distance. Start records the rest
 * rotations and builds a chain of helper axes per limb; LateUpdate then solves the enabled limbs.
 * A solve sets the rest pose, hangs the bones on the axes, aims the axes and returns the bones to
 * their own parents with the new rotations.
 */
#include "game/player/MyCustomIK.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/object/GameObject.h"

namespace Game::Character {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

Transform* MakeAxis(const std::string& name, Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform()->SetParent(parent, false);
    return go->GetTransform();
}

// What a bone was before it hung from its axis object.
struct Remembered {
    Transform* parent = nullptr;
    int32_t sibling = 0;
    Vector3 localScale;
    Vector3 localPosition;

    explicit Remembered(Transform& t)
        : parent(t.Parent()), sibling(t.GetSiblingIndex()), localScale(t.LocalScale()), localPosition(t.LocalPosition()) {}
    // Reparenting keeps the world pose, so the solved rotation survives, but it recomputes local
    // scale and position; putting the remembered values back stops rounding from building up over
    // the frames.
    void Restore(Transform& t) const {
        t.SetParent(parent, true);
        if (parent) t.SetSiblingIndex(sibling);
        t.SetLocalScale(localScale);
        t.SetLocalPosition(localPosition);
    }
};

}  // namespace

// Law of cosines: alpha is the angle in degrees between the upper bone (a) and the line to the
// target (d). With a = 3, b = 4, d = 5 the cosine is 18 / 10 / 3 = 0.6, so alpha is about 53.1. On
// false, alpha is untouched.
bool MyCustomIK::ShoulderAngle(float a, float b, float d, float& alpha) {
    if (d < kMinTargetDistance || a < kMinTargetDistance) return false;
    // A target out of reach counts as just within it, which leaves the limb almost straight.
    d = std::min(d, a + b - 0.0001f);
    // A target too near for the bones to fold to can push the cosine past 1: a = 3, b = 1, d = 1
    // gives 1.5, clamped to angle 0 where acos would return NaN.
    const float cosine = std::clamp((a * a - b * b + d * d) / (2 * d) / a, -1.0f, 1.0f);
    alpha = std::acos(cosine) * engine::Mathf::Rad2Deg;
    return true;
}

// Solve returns early until the axes made here exist. The local rotations found now become the
// rest pose.
void MyCustomIK::Start() {
    for (Limb& limb : Limbs) {
        if (Transform* t = limb.upperArm.Get()) limb.upperArmStartRotation = t->LocalRotation();
        if (Transform* t = limb.forearm.Get()) limb.forearmStartRotation = t->LocalRotation();
        if (Transform* t = limb.hand.Get()) limb.handStartRotation = t->LocalRotation();
        Transform* upper = limb.upperArm.Get();
        Transform* elbow = limb.elbowTarget.Get();
        if (upper && elbow) limb.elbowTargetRelativeStartPosition = upper->InverseTransformPoint(elbow->Position());
        Transform* parent = MakeAxis("IK_" + limb.LimbName, GetTransform());
        limb.parentForAxis = parent;
        // Nested, so turning the upper axis carries the forearm and hand axes along.
        Transform* upperAxis = MakeAxis("upperArmAxisCorrection_" + limb.LimbName, parent);
        Transform* forearmAxis = MakeAxis("forearmAxisCorrection_" + limb.LimbName, upperAxis);
        Transform* handAxis = MakeAxis("handAxisCorrection_" + limb.LimbName, forearmAxis);
        limb.upperArmAxisCorrection = upperAxis;
        limb.forearmAxisCorrection = forearmAxis;
        limb.handAxisCorrection = handAxis;
        limb.targetStartRecorded = false;
        limb.LastFrameTargetPosition = limb.LastFrameElbowTargetPosition = Vector3::Zero();
        limb.LastFrameTargetRotation = Quaternion::Identity();
    }
}

void MyCustomIK::LateUpdate() {
    for (Limb& limb : Limbs) {
        limb.Weight = engine::Mathf::Clamp01(limb.Weight);
        if (limb.IsEnabled) Solve(limb);
    }
}

void MyCustomIK::Solve(Limb& limb) {
    Transform* upper = limb.upperArm.Get();
    Transform* fore = limb.forearm.Get();
    Transform* hand = limb.hand.Get();
    Transform* target = limb.target.Get();
    Transform* upperAxis = limb.upperArmAxisCorrection.Get();
    Transform* foreAxis = limb.forearmAxisCorrection.Get();
    Transform* handAxis = limb.handAxisCorrection.Get();
    if (!upper || !fore || !hand || !target || !upperAxis || !foreAxis || !handAxis) return;
    Transform* elbow = limb.elbowTarget.Get();

    if (!limb.targetStartRecorded) {
        limb.targetRelativeStartPosition = upper->InverseTransformPoint(target->Position());
        limb.targetStartRecorded = true;
    }
    const float a = Vector3::Distance(upper->Position(), fore->Position());
    const float b = Vector3::Distance(fore->Position(), hand->Position());
    float alpha = 0;
    // A target at the upper bone gives no direction: the limb stays as animated.
    if (!ShoulderAngle(a, b, Vector3::Distance(upper->Position(), target->Position()), alpha)) return;

    const Remembered upperWas(*upper), foreWas(*fore), handWas(*hand);

    // The rest pose, with the elbow target where it stood relative to the upper bone.
    upper->SetLocalRotation(limb.upperArmStartRotation);
    fore->SetLocalRotation(limb.forearmStartRotation);
    hand->SetLocalRotation(limb.handStartRotation);
    const Vector3 elbowNow = elbow ? elbow->Position() : Vector3::Zero();
    const Vector3 elbowRest = upper->TransformPoint(limb.elbowTargetRelativeStartPosition);
    const Vector3 restUp = elbow ? elbowRest - upper->Position() : Vector3::Up();
    upperAxis->SetPosition(upper->Position());
    // Aimed along the resting bone, so the bone keeps a fixed offset from its axis whichever way
    // its own local axes point.
    upperAxis->LookAt(fore->Position(), restUp);
    foreAxis->SetPosition(fore->Position());
    foreAxis->LookAt(hand->Position());
    handAxis->SetPositionAndRotation(hand->Position(), hand->Rotation());
    upper->SetParent(upperAxis, true);
    fore->SetParent(foreAxis, true);
    hand->SetParent(handAxis, true);

    // The solve: the axis objects carry the bones.
    const Vector3 up = elbow ? elbowNow - upperAxis->Position() : Vector3::Up();
    upperAxis->LookAt(target->Position(), up);
    // The axis looks straight at the target first; tilting it by alpha moves the elbow off that
    // line, in the plane set by up.
    upperAxis->Rotate(Vector3(-alpha, 0, 0), engine::Space::Self);
    // The tilt has already carried this axis to the new elbow position, so it must be aimed after
    // it.
    foreAxis->LookAt(target->Position());
    handAxis->SetRotation(target->Rotation());

    // From the upper bone to the hand: a local position lands correctly only once the parent bone
    // is back in place.
    upperWas.Restore(*upper);
    foreWas.Restore(*fore);
    handWas.Restore(*hand);
    hand->SetRotation(target->Rotation());
    limb.LastFrameTargetPosition = upper->InverseTransformPoint(target->Position());
    limb.LastFrameElbowTargetPosition = elbow ? upper->InverseTransformPoint(elbowNow) : Vector3::Zero();
    limb.LastFrameTargetRotation = target->LocalRotation();
}

}  // namespace Game::Character
