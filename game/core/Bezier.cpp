/*
 * Evaluates each curve directly as a weighted sum of its control points; the weights add up to 1,
 * so t = 0 gives the first point and t = 1 the last.
 */
#include "game/core/Bezier.h"

namespace Game::GlobalComponent {

using engine::Vector3;

Vector3 Bezier::BezierCurve(const Vector3& p0, const Vector3& p1, float t) { return p0 * (1 - t) + p1 * t; }

Vector3 Bezier::BezierCurve(const Vector3& p0, const Vector3& p1, const Vector3& p2, float t) {
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

// At t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125.
Vector3 Bezier::BezierCurve(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    const float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

}  // namespace Game::GlobalComponent
