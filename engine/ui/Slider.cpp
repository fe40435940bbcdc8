/*
 * Maps a number in a range to anchors of a fill and a handle, and maps pointer positions back to
 * the number. Setters and drags both end in Set, which clamps, stores, redraws and then notifies.
 * A press on the handle records a grab offset that later drags subtract, while a press elsewhere
 * moves the value at once. Interactivity and the pressed look come from Selectable.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Slider::SetFillRect(RectTransform* rt) {
    fillRect_ = rt;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt) {
    handleRect_ = rt;
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

// Changing the range or rounding re-applies the stored value, which may change it.
void Slider::SetMinValue(float v) {
    if (minValue_ == v) return;
    minValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (maxValue_ == v) return;
    maxValue_ = v;
    Set(value_, true);
    // Needed even when Set finds the value unchanged, because its place in the range moves: 5 sits
    // at 0.5 in 0 to 10 but at 0.25 in 0 to 20.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    if (wholeNumbers_ == v) return;
    wholeNumbers_ = v;
    // Turning rounding on replaces the stored value, so 2.6 becomes 3 and listeners hear of it;
    // turning it off later does not bring 2.6 back.
    Set(value_, true);
    UpdateVisuals();
}

float Slider::Value() const { return wholeNumbers_ ? Mathf::Round(value_) : value_; }

float Slider::ClampValue(float v) const {
    float c = Mathf::Clamp(v, minValue_, maxValue_);
    if (wholeNumbers_) c = Mathf::Round(c);
    return c;
}

void Slider::Set(float v, bool sendCallback) {
    const float c = ClampValue(v);
    // Also ends the recursion when a listener sets the same value again.
    if (value_ == c) return;
    value_ = c;
    UpdateVisuals();
    // Comes last, so a listener finds the new value stored and the visuals already moved.
    if (sendCallback) onValueChanged_.Invoke(c);
}

float Slider::NormalizedValue() const {
    // A range of no width has no position to compute, so it counts as 0.
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, Value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings the stored value into range without notifying. Set redraws only on a change, hence
    // the separate call after it.
    Set(value_, false);
    UpdateVisuals();
}

// Anchors are fractions of the parent, so a part without a parent rectangle is left alone. At n =
// 0.25 the fill spans 0 to 0.25 along the axis, or 0.75 to 1 when reversed, and the handle sits at
// 0.25 or 0.75.
void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = NormalizedValue();
    if (RectTransform* fill = fillRect_.Get(); fill && fill->ParentRect()) {
        Vector2 amin = Vector2::Zero(), amax = Vector2::One();
        Image* img = fill->GetComponent<Image>();
        // A filled image keeps its full anchors and shows the value through its fill amount.
        if (img && img->GetType() == Image::Type::Filled) {
            img->SetFillAmount(n);
        } else if (Reversed()) {
            amin[axis] = 1.0f - n;
        } else {
            amax[axis] = n;
        }
        fill->SetAnchorMin(amin);
        fill->SetAnchorMax(amax);
    }
    if (RectTransform* handle = handleRect_.Get(); handle && handle->ParentRect()) {
        Vector2 amin = Vector2::Zero(), amax = Vector2::One();
        amin[axis] = amax[axis] = Reversed() ? 1.0f - n : n;
        handle->SetAnchorMin(amin);
        handle->SetAnchorMax(amax);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return IsActive() && IsInteractable() && e.Button() == InputButton::Left;
}

// Prefers the handle's parent, because the handle's anchors are fractions of that rectangle and
// the pointer must be measured in the same one.
RectTransform* Slider::ClickRect() const {
    if (RectTransform* h = handleRect_.Get())
        if (RectTransform* c = h->ParentRect()) return c;
    if (RectTransform* f = fillRect_.Get())
        if (RectTransform* c = f->ParentRect()) return c;
    // A bare slider takes the value from its own rectangle.
    return RectTransform::Find(GetGameObject());
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* clickRect = ClickRect();
    const int axis = Axis();
    if (!clickRect) return;
    const Rect r = clickRect->GetRect();
    // Written as a negation so that a NaN size is turned away along with zero and negative ones.
    if (!(r.Size()[axis] > 0.0f)) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*clickRect, e.Position(), nullptr, local)) return;
    // Makes the point relative to the rectangle's corner. With a width of 200 starting at -100, a
    // local x of -50 becomes 50 and gives 0.25, or 0.75 when reversed.
    local -= r.Position();
    const float v = Mathf::Clamp01((local - runtime_.offset)[axis] / r.Size()[axis]);
    SetNormalizedValue(Reversed() ? 1.0f - v : v);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // Returns before the base handler, so a press that may not drag leaves the pressed flag unset.
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // Drops the offset of an earlier grab, which would otherwise shift this drag.
    runtime_.offset = Vector2::Zero();
    RectTransform* handle = handleRect_.Get();
    const Vector2 at = e.PointerPressRaycast().IsValid() ? e.PointerPressRaycast().screenPosition : e.Position();
    if (handle && handle->ParentRect() && RectTransformUtility::RectangleContainsScreenPoint(*handle, at)) {
        // Grabbing the handle keeps it where it was grabbed instead of jumping to the pointer.
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, at, nullptr, local)) runtime_.offset = local;
    } else {
        UpdateDrag(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e);
}

// Without a threshold, the value follows small pointer movements from the start.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.SetUseDragThreshold(false); }

RectTransform* Slider::FillRect() const { return fillRect_.Get(); }

RectTransform* Slider::HandleRect() const { return handleRect_.Get(); }

}  // namespace engine
