#pragma once
// Screen points against rectangles. Overlay canvases take no camera (pass nullptr): their
// world space is screen space.
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    // The point where the screen ray through screenPoint meets the rectangle's plane, in its
    // local space. False when the plane is edge-on.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                             const Camera* camera = nullptr);
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
    // Screen bounds of the rectangle's corners.
    static Rect PixelAdjustRect(const RectTransform& rect);
};

}  // namespace engine
