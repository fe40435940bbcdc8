#pragma once
// Analytic two-bone limb solve (shoulder-elbow-hand, hip-knee-foot) in world space.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class TwoBoneIK {
public:
    // a, b, c: world positions of the upper, middle and end joints. Gives the world-space
    // rotations to pre-multiply onto the upper and middle bones' world rotations so that
    // c reaches target (or the nearest point in reach, the limb kept just short of straight).
    // With a hint the middle joint bends toward it; otherwise the current bend plane stays.
    static void Solve(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& target, const Vector3* hint,
                      Quaternion& upperDelta, Quaternion& middleDelta);

    // A rotation turning fromDir toward toDir by weight, never more than maxDegrees.
    static Quaternion LookRotationDelta(const Vector3& fromDir, const Vector3& toDir, float maxDegrees, float weight);
};

}  // namespace engine
