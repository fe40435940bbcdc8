#pragma once
// Two-bone limbs solved late in each frame, after the animation: the upper bone aims at the
// target bent toward the elbow target by the law of cosines, the lower bone aims at the
// target and the end bone takes the target's rotation. Each bone keeps its rest orientation
// relative to its aim axis through a chain of axis objects made at start.
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"

namespace Game::Character {

class MyCustomIK : public engine::Behaviour {
public:
    struct Limb {
        std::string LimbName;
        engine::Handle<engine::Transform> upperArm;
        engine::Handle<engine::Transform> forearm;
        engine::Handle<engine::Transform> hand;
        engine::Handle<engine::Transform> target;
        engine::Handle<engine::Transform> elbowTarget;
        // Relative to the upper bone.
        engine::Vector3 LastFrameTargetPosition;
        engine::Vector3 LastFrameElbowTargetPosition;
        engine::Quaternion LastFrameTargetRotation;
        bool IsEnabled = true;
        float Weight = 1;  // kept within 0..1
        engine::Quaternion upperArmStartRotation;
        engine::Quaternion forearmStartRotation;
        engine::Quaternion handStartRotation;
        engine::Vector3 targetRelativeStartPosition;
        engine::Vector3 elbowTargetRelativeStartPosition;
        engine::Handle<engine::Transform> upperArmAxisCorrection;
        engine::Handle<engine::Transform> forearmAxisCorrection;
        engine::Handle<engine::Transform> handAxisCorrection;
        engine::Handle<engine::Transform> parentForAxis;
        bool targetStartRecorded = false;
    };

    // Below this distance from the upper bone a target gives no direction to aim at.
    static constexpr float kMinTargetDistance = 1e-5f;

    std::vector<Limb> Limbs;

    void Start() override;
    void LateUpdate() override;

    // The shoulder angle in degrees for bone lengths a, b and a target at d (capped just
    // under a + b); false when d gives no direction. The cosine is kept within -1..1, so a
    // target nearer than |a - b| folds the limb instead of giving NaN.
    static bool ShoulderAngle(float a, float b, float d, float& alpha);

private:
    void Solve(Limb& limb);
};

}  // namespace Game::Character
