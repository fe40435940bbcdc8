/*
 * Checks rays, axis-aligned boxes, planes and rectangles against results worked out by hand. Rays
 * keep a unit direction, so the distances returned by the box and plane tests are true lengths
 * along the ray. Boxes store a centre and half sizes and include their faces, whereas rectangles
 * leave out their far edges and may have a negative size. Planes store a unit normal and an
 * offset, and the sign of a distance tells the side.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

namespace engine {
namespace {

TEST(GeometryTest, RayNormalisesItsDirection) {
    const Ray ray({1, 2, 3}, {0, 0, 10});
    EXPECT_EQ(ray.direction, Vector3::Forward());
    // With the direction scaled to length 1, 2.5 moves z from 3 to 5.5. The original length of 10
    // would have given 28.
    EXPECT_EQ(ray.GetPoint(2.5f), Vector3(1, 2, 5.5f));
    Ray r;
    r.SetDirection({3, 0, 4});
    EXPECT_EQ(r.direction, Vector3(0.6f, 0, 0.8f));
}

TEST(GeometryTest, BoundsAreBuiltFromCentreAndSize) {
    Bounds b({1, 2, 3}, {2, 4, 6});
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.Size(), Vector3(2, 4, 6));
    EXPECT_EQ(b.Min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.Max(), Vector3(2, 4, 6));
    // The centre is the midpoint, so x is (-1 + 3) / 2 = 1, and the extents are half the span.
    b.SetMinMax({-1, -1, -1}, {3, 1, 1});
    EXPECT_EQ(b.center, Vector3(1, 0, 0));
    EXPECT_EQ(b.extents, Vector3(2, 1, 1));
    // The amount is added to the full size, half on each side: (4, 2, 2) becomes (6, 4, 4).
    b.Expand(2.0f);
    EXPECT_EQ(b.Size(), Vector3(6, 4, 4));
    b.Expand(Vector3(0, 2, 0));
    EXPECT_EQ(b.Size(), Vector3(6, 6, 4));
}

TEST(GeometryTest, BoundsContainEncapsulateAndIntersect) {
    Bounds b(Vector3::Zero(), {2, 2, 2});
    struct Case { Vector3 p; bool inside; };
    // Points on a face count as inside, so (1, 1, 1) is in and 1.001 is out.
    const Case cases[] = {{{0, 0, 0}, true}, {{1, 1, 1}, true}, {{-1, 0, 0.5f}, true}, {{1.001f, 0, 0}, false}, {{0, -2, 0}, false}};
    for (const Case& c : cases) EXPECT_EQ(b.Contains(c.p), c.inside) << c.p;

    // Grows the box just enough to take in the point: the x maximum becomes 3 and the minimum
    // stays at -1.
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_EQ(b.Min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.Max(), Vector3(3, 1, 1));
    // The added box reaches from 4.5 to 5.5 in y, so its far face sets the new maximum and not its
    // centre.
    b.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
    EXPECT_EQ(b.Max(), Vector3(3, 5.5f, 1));

    const Bounds unit(Vector3::Zero(), {2, 2, 2});
    EXPECT_TRUE(unit.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));  // touching faces
    EXPECT_TRUE(unit.Intersects(Bounds({0.5f, 0.5f, 0.5f}, {0.1f, 0.1f, 0.1f})));
    EXPECT_FALSE(unit.Intersects(Bounds({2.01f, 0, 0}, {2, 2, 2})));
    // The boxes overlap in x and y but are apart in z, and a gap on one axis is enough to separate
    // them.
    EXPECT_FALSE(unit.Intersects(Bounds({0, 0, -3}, {2, 2, 2})));
}

TEST(GeometryTest, BoundsIntersectRay) {
    const Bounds box({0, 0, 10}, {2, 2, 2});  // z from 9 to 11
    struct Case { Ray ray; bool hit; float distance; };
    // The diagonal ray goes from z 7 to the face at z 9, travelling 2 units in x as well, so its
    // distance is 2 * sqrt(2). A ray that starts inside still hits, with a negative distance: the
    // face at z 9 lies 1 unit behind its start at z 10.
    const Case cases[] = {{Ray({0, 0, 0}, {0, 0, 1}), true, 9.0f},
                          {Ray({0, 0, 20}, {0, 0, -1}), true, 9.0f},
                          {Ray({0.9f, -0.9f, 0}, {0, 0, 1}), true, 9.0f},
                          {Ray({0, 5, 10}, {0, -1, 0}), true, 4.0f},
                          {Ray({-3, 0, 7}, {1, 0, 1}), true, 2.0f * std::sqrt(2.0f)},
                          {Ray({0, 0, 0}, {0, 0, -1}), false, 0.0f},  // pointing away
                          {Ray({2, 0, 0}, {0, 0, 1}), false, 0.0f},   // parallel, outside the slab
                          {Ray({0, 0, 12}, {1, 0, 0}), false, 0.0f},
                          {Ray({0, 0, 10}, {0, 0, 1}), true, -1.0f}};  // starts inside
    for (const Case& c : cases) {
        float d = 123.0f;
        EXPECT_EQ(box.IntersectRay(c.ray, d), c.hit) << c.ray;
        // The distance is only checked on a hit, so the zeros in the rows that miss don't matter.
        if (c.hit) {
            EXPECT_NEAR(d, c.distance, 1e-4f) << c.ray;
        }
        // The overload without a distance must give the same answer.
        EXPECT_EQ(box.IntersectRay(c.ray), c.hit) << c.ray;
    }
}

TEST(GeometryTest, BoundsClosestPointAndDistance) {
    const Bounds b(Vector3::Zero(), {2, 2, 2});
    // Each coordinate is clamped to the box separately, so 5 becomes 1, -3 becomes -1, and 0.5 is
    // already in range.
    EXPECT_EQ(b.ClosestPoint({5, 0.5f, -3}), Vector3(1, 0.5f, -1));
    EXPECT_EQ(b.ClosestPoint({0.2f, 0.3f, 0.4f}), Vector3(0.2f, 0.3f, 0.4f));
    // The nearest corner region is 3 away in x and 4 in y, giving 9 + 16. Points inside the box
    // give 0.
    EXPECT_FLOAT_EQ(b.SqrDistance({4, 5, 0}), 9.0f + 16.0f);
    EXPECT_EQ(b.SqrDistance({0.5f, 0, 0}), 0.0f);
}

TEST(GeometryTest, PlaneFromPointsFollowsTheirWinding) {
    // The normal is the cross product of the edges from the first point to the second and third:
    // forward x right = up. Swapping the last two points turns it over.
    const Plane ground({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_EQ(ground.normal, Vector3::Up());
    EXPECT_FLOAT_EQ(ground.distance, 0.0f);
    const Plane flipped({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    EXPECT_EQ(flipped.normal, Vector3::Down());

    // Built from a normal of any length and a point on the plane. The normal is scaled to length
    // 1, and the stored distance is minus the dot product of normal and point, here -2. The point
    // at height 5 is then 5 - 2 = 3 above the plane.
    const Plane raised(Vector3(0, 4, 0), Vector3(7, 2, -3));
    EXPECT_EQ(raised.normal, Vector3::Up());
    EXPECT_FLOAT_EQ(raised.distance, -2.0f);
    EXPECT_FLOAT_EQ(raised.GetDistanceToPoint({1, 5, 1}), 3.0f);
    EXPECT_FLOAT_EQ(raised.GetDistanceToPoint({1, -1, 1}), -3.0f);
    EXPECT_TRUE(raised.GetSide({0, 3, 0}));
    EXPECT_FALSE(raised.GetSide({0, 1, 0}));
    EXPECT_TRUE(raised.SameSide({0, 3, 0}, {9, 9, 9}));
    EXPECT_FALSE(raised.SameSide({0, 3, 0}, {0, 0, 0}));
    EXPECT_EQ(raised.ClosestPointOnPlane({5, 10, -1}), Vector3(5, 2, -1));
}

TEST(GeometryTest, PlaneRaycast) {
    const Plane p(Vector3::Up(), Vector3(0, 2, 0));
    struct Case { Ray ray; bool hit; float enter; };
    // The slanted ray drops 2 units while moving 2 sideways, so it travels 2 * sqrt(2). A plane
    // behind the ray is a miss but still reports its negative distance, and a parallel ray reports
    // 0.
    const Case cases[] = {{Ray({0, 10, 0}, {0, -1, 0}), true, 8.0f},
                          {Ray({0, -4, 0}, {0, 1, 0}), true, 6.0f},  // from below works too
                          {Ray({0, 4, 0}, {0, -1, 1}), true, 2.0f * std::sqrt(2.0f)},
                          {Ray({0, 10, 0}, {0, 1, 0}), false, -8.0f},  // plane behind
                          {Ray({0, 10, 0}, {1, 0, 0}), false, 0.0f}};  // parallel
    for (const Case& c : cases) {
        float enter = 99.0f;
        EXPECT_EQ(p.Raycast(c.ray, enter), c.hit) << c.ray;
        // Unlike in the box test, the output is also checked on a miss, as it is written in either
        // case.
        EXPECT_NEAR(enter, c.enter, 1e-4f) << c.ray;
        if (c.hit) {
            EXPECT_NEAR(p.GetDistanceToPoint(c.ray.GetPoint(enter)), 0.0f, 1e-4f);
        }
    }
}

TEST(GeometryTest, PlaneFlipAndTranslate) {
    Plane p(Vector3::Up(), Vector3(0, 2, 0));
    p.Flip();
    EXPECT_EQ(p.normal, Vector3::Down());
    // The origin was below the plane; now it is on the normal's side.
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({0, 0, 0}), 2.0f);
    EXPECT_FLOAT_EQ(p.Flipped().GetDistanceToPoint({0, 0, 0}), -2.0f);
    Plane q(Vector3::Up(), Vector3::Zero());
    // Moving the plane up by 3 puts the point at height 3 on it.
    q.Translate({0, 3, 0});
    EXPECT_FLOAT_EQ(q.GetDistanceToPoint({0, 3, 0}), 0.0f);
}

TEST(GeometryTest, RectEdgesAndContainment) {
    Rect r(1, 2, 4, 6);
    EXPECT_EQ(r.XMax(), 5.0f);
    EXPECT_EQ(r.YMax(), 8.0f);
    EXPECT_EQ(r.Center(), Vector2(3, 5));
    EXPECT_EQ(r.Size(), Vector2(4, 6));
    EXPECT_EQ(r.Position(), Vector2(1, 2));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);

    struct Case { Vector2 p; bool inside; };
    // The minimum edges belong to the rectangle and the maximum edges don't, so a point on the
    // border of two adjacent rectangles lies in only one of them.
    const Case cases[] = {{{1, 2}, true}, {{4.99f, 7.99f}, true}, {{5, 5}, false}, {{3, 8}, false}, {{0.99f, 5}, false}};
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p;

    // Covers the same area as `r`, written from the opposite corner. With a negative size,
    // Contains finds the point only when inverted rectangles are allowed by the second argument.
    const Rect inverted(5, 8, -4, -6);
    EXPECT_FALSE(inverted.Contains({3, 5}));
    EXPECT_TRUE(inverted.Contains({3, 5}, true));

    // Moves the left edge and leaves the right one at 5, so the width grows from 4 to 5.
    r.SetXMin(0);
    EXPECT_EQ(r.XMax(), 5.0f);
    EXPECT_EQ(r.width, 5.0f);
    r.SetCenter({0, 0});
    EXPECT_EQ(r.Center(), Vector2(0, 0));
    EXPECT_EQ(r.PointToNormalized(r.Max()), Vector2(1, 1));
    EXPECT_EQ(r.NormalizedToPoint({0.5f, 0.5f}), Vector2(0, 0));
}

TEST(GeometryTest, RectOverlapExcludesTouchingEdges) {
    const Rect a(0, 0, 2, 2);
    EXPECT_TRUE(a.Overlaps(Rect(1, 1, 2, 2)));
    EXPECT_FALSE(a.Overlaps(Rect(2, 0, 2, 2)));
    EXPECT_FALSE(a.Overlaps(Rect(0, 3, 2, 2)));
    // With a size of -2 this covers 1 to 3 on both axes. That does overlap `a`, but it is only
    // reported when inverted rectangles are allowed, as on the next line.
    EXPECT_FALSE(a.Overlaps(Rect(3, 3, -2, -2)));
    EXPECT_TRUE(a.Overlaps(Rect(3, 3, -2, -2), true));
}

}  // namespace
}  // namespace engine
