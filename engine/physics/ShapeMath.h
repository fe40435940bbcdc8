#pragma once
// Exact ray and sphere-sweep tests and distances for boxes, spheres and capsules, in the
// shape's local frame. Directions are unit length; hits report the entry distance.
#include <LinearMath/btVector3.h>

namespace engine::detail {

float BoxSignedDistance(const btVector3& p, const btVector3& halfExtents);
btVector3 ClosestPointOnBox(const btVector3& p, const btVector3& halfExtents);
// Closest point of segment ab to p.
btVector3 ClosestPointOnSegment(const btVector3& p, const btVector3& a, const btVector3& b);
btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c);

bool RayBox(const btVector3& o, const btVector3& d, const btVector3& halfExtents, float maxDistance, float& t,
            btVector3& normal);
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& center, float radius, float maxDistance,
               float& t, btVector3& normal);
bool RayCapsule(const btVector3& o, const btVector3& d, const btVector3& a, const btVector3& b, float radius,
                float maxDistance, float& t, btVector3& normal);
// A sphere of the given radius moving from o along d against a box.
bool SphereSweepBox(const btVector3& o, const btVector3& d, float radius, const btVector3& halfExtents,
                    float maxDistance, float& t, btVector3& normal);
// Entry and exit of a ray through an axis-aligned box given by min and max.
bool RayAabbInterval(const btVector3& o, const btVector3& d, const btVector3& min, const btVector3& max,
                     float& tEnter, float& tExit);

}  // namespace engine::detail
