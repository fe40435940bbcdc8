/*
 * Declares stateless helpers for angles, damping and ranges. Whatever must last from frame to
 * frame, such as a damping velocity, is passed in by reference and belongs to the caller.
 */
#pragma once
// Angle conventions and smoothing shared by the camera modes, effects and input layer.
// Heading rotX = atan2(x, z), elevation rotZ = atan2(y, |xz|), both radians.
#include <array>
#include <utility>

#include "engine/math/Plane.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine { class Camera; }

namespace Game::Character::Utils {

class Math {
public:
    // dir need not be normalised, since both angles depend only on ratios of its components.
    static void ToSpherical(const engine::Vector3& dir, float& rotX, float& rotZ);
    static void ToCartesian(float rotX, float rotZ, engine::Vector3& dir);
    static engine::Vector3 VectorXZ(const engine::Vector3& v);
    static void CorrectRotationUp(engine::Quaternion& rot);
    // currentVelocity is read and rewritten on each call, so every smoothed value needs its own
    // variable, kept between frames.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    // Brings target within 180 degrees of current first.
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime);
    static engine::Vector3 SmoothDamp(const engine::Vector3& current, const engine::Vector3& target,
                                      engine::Vector3& currentVelocity, float smoothTime, float maxSpeed,
                                      float deltaTime);
    template <class T>
    static void Swap(T& a, T& b) { std::swap(a, b); }
    // The target comes first here, whereas the damping calls take the current value first.
    static float ConvergeToValue(float target, float val, float timeRel, float speedPerSec);
    // Both ends count as inside; a min above max matches nothing.
    static bool IsInRange(float a, float min, float max) { return min <= a && a <= max; }
    static float NormalizeValueInRange(float a, float min, float max);
    // Reverses NormalizeValueInRange for a max above min: 0.25 in the range 10 to 20 gives 12.5.
    // Inputs outside 0..1 are clamped.
    static float DeNormalizeValueInRange(float a, float min, float max);
    static void ToPIRange(float& angle);
    static float Sqr(float x) { return x * x; }
    static float ExpN(float x, float n);
    // The corners run round the rectangle, so neighbours in the array share an edge.
    static std::array<engine::Vector3, 4> GetNearPlanePoints(const engine::Camera& camera);
    static engine::Vector3 Intersection3Planes(const engine::Plane& a, const engine::Plane& b, const engine::Plane& c);
};

}  // namespace Game::Character::Utils
