#pragma once
// The state of one pointer (a touch, or the desktop mouse as pointer 0) as the event
// handlers see it. Pointer ids are device touch indices; -1 is never used.
#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/object/GameObject.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

enum class InputButton : int32_t { Left = 0, Right = 1, Middle = 2 };

class PointerEventData final : public BaseEventData {
public:
    PointerEventData() { hovered_.reserve(16); }

    int32_t PointerId() const { return pointerId_; }
    void SetPointerId(int32_t id) { pointerId_ = id; }
    const Vector2& Position() const { return position_; }
    void SetPosition(const Vector2& p) { position_ = p; }
    const Vector2& Delta() const { return delta_; }
    void SetDelta(const Vector2& d) { delta_ = d; }
    const Vector2& PressPosition() const { return pressPosition_; }
    void SetPressPosition(const Vector2& p) { pressPosition_ = p; }
    const Vector2& ScrollDelta() const { return scrollDelta_; }
    void SetScrollDelta(const Vector2& d) { scrollDelta_ = d; }
    InputButton Button() const { return button_; }
    void SetButton(InputButton b) { button_ = b; }

    GameObject* PointerEnter() const { return pointerEnter_.Get(); }
    void SetPointerEnter(GameObject* go) { pointerEnter_ = go; }
    // The object that received pointer down (or, without one, the click handler under it).
    GameObject* PointerPress() const { return pointerPress_.Get(); }
    void SetPointerPress(GameObject* go);
    GameObject* LastPress() const { return lastPress_.Get(); }
    GameObject* RawPointerPress() const { return rawPointerPress_.Get(); }
    void SetRawPointerPress(GameObject* go) { rawPointerPress_ = go; }
    GameObject* PointerDrag() const { return pointerDrag_.Get(); }
    void SetPointerDrag(GameObject* go) { pointerDrag_ = go; }
    const RaycastResult& PointerCurrentRaycast() const { return currentRaycast_; }
    void SetPointerCurrentRaycast(const RaycastResult& r) { currentRaycast_ = r; }
    const RaycastResult& PointerPressRaycast() const { return pressRaycast_; }
    void SetPointerPressRaycast(const RaycastResult& r) { pressRaycast_ = r; }
    // Objects the pointer is over, from the entered one up to the root.
    const std::vector<Handle<GameObject>>& Hovered() const { return hovered_; }
    std::vector<Handle<GameObject>>& MutableHovered() { return hovered_; }

    bool Dragging() const { return dragging_; }
    void SetDragging(bool v) { dragging_ = v; }
    bool EligibleForClick() const { return eligibleForClick_; }
    void SetEligibleForClick(bool v) { eligibleForClick_ = v; }
    bool UseDragThreshold() const { return useDragThreshold_; }
    void SetUseDragThreshold(bool v) { useDragThreshold_ = v; }
    int32_t ClickCount() const { return clickCount_; }
    void SetClickCount(int32_t n) { clickCount_ = n; }
    float ClickTime() const { return clickTime_; }
    void SetClickTime(float t) { clickTime_ = t; }

    bool IsPointerMoving() const { return delta_.SqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta_.SqrMagnitude() > 0.0f; }

    // Back to a fresh pointer with the same id (keeps the reserved hovered list).
    void ResetPointer();

private:
    int32_t pointerId_ = 0;
    Vector2 position_, delta_, pressPosition_, scrollDelta_;
    InputButton button_ = InputButton::Left;
    Handle<GameObject> pointerEnter_, pointerPress_, lastPress_, rawPointerPress_, pointerDrag_;
    RaycastResult currentRaycast_, pressRaycast_;
    std::vector<Handle<GameObject>> hovered_;
    bool dragging_ = false;
    bool eligibleForClick_ = false;
    bool useDragThreshold_ = true;
    int32_t clickCount_ = 0;
    float clickTime_ = 0.0f;
};

}  // namespace engine
