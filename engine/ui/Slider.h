#pragma once
// A value between a minimum and a maximum, shown by a fill rectangle and a handle and set
// by dragging along the slider. Setting the value raises onValueChanged exactly when the
// stored value changes after clamping (and rounding, with whole numbers);
// SetValueWithoutNotify changes it silently.
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    using SliderEvent = UIEvent<float>;

    Slider() = default;
    Slider(const Slider&) = default;

    RectTransform* FillRect() const;
    void SetFillRect(RectTransform* rt);
    RectTransform* HandleRect() const;
    void SetHandleRect(RectTransform* rt);
    Direction GetDirection() const { return direction_; }
    void SetDirection(Direction d);
    float MinValue() const { return minValue_; }
    void SetMinValue(float v);
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);
    float Value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float v);
    SliderEvent& OnValueChanged() { return onValueChanged_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;

    // Moves the fill and handle to the value.
    void UpdateVisuals();

private:
    int Axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    bool MayDrag(const PointerEventData& e) const;
    float ClampValue(float v) const;
    void Set(float v, bool sendCallback);
    void UpdateDrag(const PointerEventData& e);
    RectTransform* ClickRect() const;

    Handle<RectTransform> fillRect_, handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float minValue_ = 0.0f, maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    struct Runtime {
        Vector2 offset;  // grab point within the handle during a drag
    };
    NotCopied<Runtime> runtime_;
    SliderEvent onValueChanged_;
};

}  // namespace engine
