#pragma once
// Bezier curves of degree 1 to 3 through 3-D control points; t is not clamped.
#include "engine/math/Vector3.h"

namespace Game::GlobalComponent {

class Bezier {
public:
    static engine::Vector3 BezierCurve(const engine::Vector3& p0, const engine::Vector3& p1, float t);
    static engine::Vector3 BezierCurve(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                                       float t);
    static engine::Vector3 BezierCurve(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                                       const engine::Vector3& p3, float t);
};

}  // namespace Game::GlobalComponent
