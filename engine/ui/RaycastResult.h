#pragma once
// One hit of a UI raycast.
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Handle.h"

namespace engine {

class GameObject;
class Graphic;

struct RaycastResult {
    Handle<GameObject> gameObject;
    Handle<Graphic> graphic;
    float distance = 0.0f;
    // Draw position within its canvas (higher lies on top) and the canvas's sort order.
    int32_t depth = 0;
    int32_t sortingOrder = 0;
    // Position of the canvas among all canvases in drawing order.
    int32_t canvasIndex = 0;
    // Position in the sorted list of hits.
    int32_t index = 0;
    Vector2 screenPosition;
    Vector3 worldPosition;

    bool IsValid() const { return static_cast<bool>(gameObject); }
    void Clear() { *this = RaycastResult{}; }
};

}  // namespace engine
