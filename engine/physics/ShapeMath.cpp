/*
 * Answers closest-point, ray and swept-sphere questions about simple shapes with plain arithmetic
 * and no shared state. Boxes given by half extents are centred on the origin and aligned to the
 * axes, so points and rays must already be in the box's space. The sweep builds on the ray tests:
 * it tries a grown box first, then capsules, which in turn try spheres at their ends. Ray and
 * sweep functions write their outputs only when they return true, and directions should have unit
 * length.
 */
#include "engine/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

// Negative inside, zero on the surface, positive outside. With half extents of 1, (4, 5, 0) gives
// q = (3, 4, -1) and distance 5, while (0.5, 0, 0) gives -0.5, the depth below the nearest face.
float BoxSignedDistance(const btVector3& p, const btVector3& he) {
    btVector3 q(std::fabs(p.x()) - he.x(), std::fabs(p.y()) - he.y(), std::fabs(p.z()) - he.z());
    btVector3 outside(std::max(q.x(), 0.0f), std::max(q.y(), 0.0f), std::max(q.z(), 0.0f));
    float inside = std::min(std::max(q.x(), std::max(q.y(), q.z())), 0.0f);
    return outside.length() + inside;
}

btVector3 ClosestPointOnBox(const btVector3& p, const btVector3& he) {
    return btVector3(std::clamp(p.x(), -he.x(), he.x()), std::clamp(p.y(), -he.y(), he.y()),
                     std::clamp(p.z(), -he.z(), he.z()));
}

btVector3 ClosestPointOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    btVector3 ab = b - a;
    float len2 = ab.length2();
    // Both ends coincide, and the division below would be by zero.
    if (len2 <= 0.0f) return a;
    float s = std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // Voronoi regions of the triangle.
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    float d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, and later vb and va, are unnormalised barycentric weights of c, b and a. One that is not
    // positive puts the point beyond the opposite edge, where the signs of the projections confirm
    // it lies between that edge's ends.
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    float d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Only the face region is left, so the weights are scaled to sum to 1 and give the projection
    // onto the plane.
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Intersects the spans of t in which the ray is between each pair of faces. tEnter is negative
// when the origin is inside, and both ends are negative when the box lies behind, so callers must
// check the sign.
bool RayAabbInterval(const btVector3& o, const btVector3& d, const btVector3& mn, const btVector3& mx, float& tEnter,
                     float& tExit) {
    float t0 = -kInf, t1 = kInf;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < mn[i] || o[i] > mx[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float a = (mn[i] - o[i]) * inv, b = (mx[i] - o[i]) * inv;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    tEnter = t0;
    tExit = t1;
    return true;
}

bool RayBox(const btVector3& o, const btVector3& d, const btVector3& he, float maxDistance, float& t,
            btVector3& normal) {
    float t0 = -kInf, t1 = kInf;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces either misses outright or is not limited by them; dividing
        // by d[i] would blow up.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -he[i] || o[i] > he[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float a = (-he[i] - o[i]) * inv, b = (he[i] - o[i]) * inv;
        float s = -1.0f;  // entering through the -face when d[i] > 0
        if (a > b) {
            std::swap(a, b);
            s = 1.0f;
        }
        // The last face pair to be entered is where the ray meets the box, so its axis and side
        // give the normal.
        if (a > t0) {
            t0 = a;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    // A negative t0 means the origin is inside or past the box, which counts as a miss. From (-3,
    // 0, 0) along +x with half extents of 1, t0 is 2 and the normal (-1, 0, 0).
    if (axis < 0 || t0 < 0 || t0 > maxDistance) return false;
    t = t0;
    normal.setZero();
    normal[axis] = sign;
    return true;
}

bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float maxDistance, float& t,
               btVector3& normal) {
    btVector3 oc = o - c;
    float b = oc.dot(d);
    float cc = oc.length2() - r * r;
    float h = b * b - cc;
    if (h < 0) return false;
    // The nearer root of a quadratic whose leading coefficient is 1 only for a unit d. An origin
    // inside the sphere makes this root negative, hence no hit.
    float root = -b - std::sqrt(h);
    if (root < 0 || root > maxDistance) return false;
    t = root;
    normal = (o + d * t - c) / r;
    return true;
}

bool RayCapsule(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b, float r,
                float maxDistance, float& t, btVector3& normal) {
    float best = kInf;
    btVector3 ab = b - a;
    float abab = ab.length2();
    if (abab > 1e-12f) {
        btVector3 ao = o - a;
        float abd = ab.dot(d), abao = ab.dot(ao), dao = d.dot(ao), aoao = ao.length2();
        // Shrinks to zero as the ray turns parallel to the axis; the side is then skipped and only
        // the end spheres can be hit.
        float A = abab - abd * abd;
        float B = abab * dao - abao * abd;
        float C = abab * aoao - abao * abao - r * r * abab;
        if (A > 1e-12f) {
            float h = B * B - A * C;
            if (h >= 0) {
                float root = (-B - std::sqrt(h)) / A;
                float y = abao + root * abd;
                // y runs from 0 at a to abab at b, so hits on the endless cylinder beyond either
                // end are left to the spheres.
                if (root >= 0 && y > 0 && y < abab) best = root;
            }
        }
    }
    btVector3 n;
    float ts;
    if (RaySphere(o, d, a, r, maxDistance, ts, n) && ts < best) best = ts;
    if (abab > 1e-12f && RaySphere(o, d, b, r, maxDistance, ts, n) && ts < best) best = ts;
    if (!(best <= maxDistance)) return false;
    t = best;
    btVector3 p = o + d * t;
    normal = (p - ClosestPointOnSegment(p, a, b)).normalized();
    return true;
}

bool SphereSweepBox(const btVector3& o, const btVector3& d, float radius, const btVector3& he, float maxDistance,
                    float& t, btVector3& normal) {
    btVector3 grown = he + btVector3(radius, radius, radius);
    float t0;
    btVector3 n0;
    if (!RayBox(o, d, grown, maxDistance, t0, n0)) return false;
    btVector3 p = o + d * t0;
    int outside = 0;
    for (int i = 0; i < 3; ++i) outside += std::fabs(p[i]) > he[i] ? 1 : 0;
    // Past the box on one axis at most, the sphere's centre is over a flat face, where the grown
    // box is exact.
    if (outside <= 1) {
        t = t0;
        normal = n0;
        return true;
    }
    // The entry lies by an edge or a corner: the rounded parts are capsules along the edges.
    float best = kInf;
    // Tests all 12 edges, four per axis. With half extents of 1 and radius 0.5, a sweep from (-5,
    // 1.4, 0) along +x enters the grown box at 3.5 but touches the rounded edge at 3.7, with
    // normal (-0.6, 0.8, 0).
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int su = -1; su <= 1; su += 2)
            for (int sv = -1; sv <= 1; sv += 2) {
                btVector3 a, b;
                a[axis] = -he[axis];
                b[axis] = he[axis];
                a[u] = b[u] = he[u] * float(su);
                a[v] = b[v] = he[v] * float(sv);
                float tc;
                btVector3 nc;
                if (RayCapsule(o, d, a, b, radius, maxDistance, tc, nc) && tc < best) best = tc;
            }
    }
    if (!(best <= maxDistance)) return false;
    t = best;
    btVector3 c = o + d * t;
    normal = (c - ClosestPointOnBox(c, he)).normalized();
    return true;
}

}  // namespace engine::detail
