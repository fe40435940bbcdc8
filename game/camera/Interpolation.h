/*
 * Supplies stateless blends in which a weight function bends t and a shared mix applies the result
 * to the two ends. The templates work for types that can be added together and multiplied by a
 * float.
 */
#pragma once
// Interpolation curves: every curve returns s * b + (1 - s) * a for its weight s.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Game::Character::Utils {

class Interpolation {
public:
    static float Lerp(float a, float b, float t) { return Mix(a, b, t); }
    // Starts and ends with zero slope: 0.25 gives 0.15625 and 0.5 gives 0.5.
    static float WeightS(float t) { return 3 * t * t - 2 * t * t * t; }
    // Leaves at full slope and settles flat at 1; 0.5 gives 0.625.
    static float WeightS2(float t) { return t + t * t - t * t * t; }
    // One minus WeightS2, so a blend with it runs from b at t 0 to a at t 1.
    static float WeightS3(float t) { return 1 - t - t * t + t * t * t; }

    template <class V> static V LerpS(const V& a, const V& b, float t) { return Mix(a, b, WeightS(t)); }
    template <class V> static V LerpS2(const V& a, const V& b, float t) { return Mix(a, b, WeightS2(t)); }
    template <class V> static V LerpS3(const V& a, const V& b, float t) { return Mix(a, b, WeightS3(t)); }
    static float LerpExpN(float a, float b, float t, float n);
    static float EaseInOutCubic(float t, float b, float c, float d);
    static engine::Vector3 Cubic(const engine::Vector3& y0, const engine::Vector3& y1, const engine::Vector3& y2,
                                 const engine::Vector3& y3, float t);
    static engine::Vector3 CatmullRom(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                                      const engine::Vector3& p3, float t);
    static float InterpolateTowards(float pPrev, float pNext, float pSpeed, float pDt);

private:
    // s is not clamped, so a weight outside 0..1 goes beyond the ends.
    template <class V> static V Mix(const V& a, const V& b, float s) { return b * s + a * (1.0f - s); }
};

}  // namespace Game::Character::Utils
