/*
 * Computes eased scalars, four-point curves through vectors and speed-limited steps, all without
 * stored state.
 */
#include "game/camera/Interpolation.h"

#include <cmath>

namespace Game::Character::Utils {

using engine::Vector3;

float Interpolation::LerpExpN(float a, float b, float t, float n) { return Mix(a, b, std::pow(t, n)); }

// t is the elapsed time, b the start, c the total change and d the duration. For b 0, c 10 and d
// 2, t 0.5 gives 0.625 and t 1.5 gives 9.375.
float Interpolation::EaseInOutCubic(float t, float b, float c, float d) {
    float x = t / (d / 2);
    if (x < 1) return b + c / 2 * x * x * x;
    x -= 2;
    return b + c / 2 * (x * x * x + 2);
}

// Runs from y1 at t 0 to y2 at t 1; the outer points only shape the bend.
Vector3 Interpolation::Cubic(const Vector3& y0, const Vector3& y1, const Vector3& y2, const Vector3& y3, float t) {
    const float t2 = t * t;
    const Vector3 a0 = y3 - y2 - y0 + y1;
    const Vector3 a1 = y0 - y1 - a0;
    const Vector3 a2 = y2 - y0;
    return a0 * (t * t2) + a1 * t2 + a2 * t + y1;
}

Vector3 Interpolation::CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                  float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// Returns the step to add, not the new value: from 0 toward 10 at speed 2 for 0.5 s it is 1.
float Interpolation::InterpolateTowards(float pPrev, float pNext, float pSpeed, float pDt) {
    const float diff = pNext - pPrev;
    const float limit = pSpeed * pDt;
    if (pNext < 0) return diff < -limit ? -limit : diff;
    return diff > limit ? limit : diff;
}

}  // namespace Game::Character::Utils
