/*
 * Converts screen points to points on a rectangle by casting a ray onto the rectangle's plane. The
 * containment test builds on the local-point conversion, which builds on the world-point one, and
 * a failure at the bottom passes up as false.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIWalk.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    const Transform* t = rect.GetTransform();
    // Must precede the reads of the Transform, which Sync may move.
    rect.Sync();
    const Vector3 normal = t->Forward();
    const Vector3 onPlane = t->Position();
    // Without a camera the ray starts at the screen point and runs along +z, since world and
    // screen x and y coincide.
    Vector3 origin{screenPoint.x, screenPoint.y, 0.0f}, dir{0.0f, 0.0f, 1.0f};
    if (camera) {
        const Ray ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
        origin = ray.origin;
        dir = ray.direction;
    }
    const float denom = Vector3::Dot(dir, normal);
    if (std::fabs(denom) < 1e-6f) return false;
    // The distance may be negative: an overlay rectangle at z = -5 facing along z gives d = -5 and
    // is still hit.
    const float d = Vector3::Dot(onPlane - origin, normal) / denom;
    worldPoint = origin + dir * d;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 local = rect.GetTransform()->InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
    // The local point and GetRect are both relative to the pivot, so they compare directly.
    return rect.GetRect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (!camera) return {worldPoint.x, worldPoint.y};
    const Vector3 s = camera->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

Rect RectTransformUtility::PixelAdjustRect(const RectTransform& rect) { return ScreenBounds(rect); }

}  // namespace engine
