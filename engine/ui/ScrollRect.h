/*
 * Declares a UI component that takes drag and wheel events and keeps its settings apart from its
 * motion state. The setters for settings just store what they are given; they neither clamp it nor
 * move the content. Velocity, drag start and the bounds sit in one struct behind a NotCopied
 * wrapper, so copying the component carries settings over but no movement. The setters for the
 * normalized position all end in one per-axis method, with axis 0 horizontal and axis 1 vertical.
 */
#pragma once
// Scrolls a content rectangle inside a viewport by dragging (and the mouse wheel), with
// elastic or clamped edges and inertia; normalizedPosition is 0 at the left / bottom end.
#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Only pointers and handles to this type appear below, so a declaration is enough here.
class RectTransform;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    using ScrollRectEvent = UIEvent<Vector2>;

    ScrollRect() = default;
    ScrollRect(const ScrollRect&) = default;

    RectTransform* Content() const;
    // Replaces the reference only. The velocity and bounds held in runtime_ stay as they were, so
    // call StopMovement too if the new content should start at rest.
    void SetContent(RectTransform* rt) { content_ = rt; }
    // The visible area; the scroll rect's own rectangle when unset.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* rt) { viewport_ = rt; }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    MovementType GetMovementType() const { return movementType_; }
    void SetMovementType(MovementType m) { movementType_ = m; }
    float Elasticity() const { return elasticity_; }
    void SetElasticity(float v) { elasticity_ = v; }
    bool Inertia() const { return inertia_; }
    void SetInertia(bool v) { inertia_ = v; }
    float DecelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float v) { decelerationRate_ = v; }
    float ScrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float v) { scrollSensitivity_ = v; }
    const Vector2& Velocity() const { return runtime_.velocity; }
    void SetVelocity(const Vector2& v) { runtime_.velocity = v; }
    ScrollRectEvent& OnValueChanged() { return onValueChanged_; }

    // Not const, because the two per-axis reads it combines are not const either.
    Vector2 NormalizedPosition() { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    // Applies the axes one after the other. For example (0, 1) sends 0 to axis 0, the left end,
    // and then 1 to axis 1, the top.
    void SetNormalizedPosition(const Vector2& v) {
        SetNormalizedPositionAxis(v.x, 0);
        SetNormalizedPositionAxis(v.y, 1);
    }
    float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }
    // Clears the velocity alone; the dragging flag and drag start positions stay, so a drag in
    // progress is not ended by this.
    void StopMovement() { runtime_.velocity = Vector2::Zero(); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* ViewRect() const;
    void UpdateBounds();
    Vector2 CalculateOffset(const Vector2& delta) const;
    void SetContentAnchoredPosition(const Vector2& p);
    void SetNormalizedPositionAxis(float value, int axis);
    float NormalizedAxis(int axis);
    static float RubberDelta(float overStretching, float viewSize);

    Handle<RectTransform> content_, viewport_;
    bool horizontal_ = true, vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1.0f;
    ScrollRectEvent onValueChanged_;

    // Motion and drag state; a copy starts at rest.
    struct Runtime {
        Vector2 velocity;
        bool dragging = false;
        Vector2 pointerStartLocal, contentStartPosition;
        // Bounds in the viewport's local space.
        Rect viewBounds, contentBounds, prevViewBounds, prevContentBounds;
        Vector2 prevPosition;
        // Starts false, when prevPosition and the previous bounds still hold their defaults and
        // not a recorded state.
        bool havePrev = false;
    };
    // The wrapper is what lets the copy constructor stay defaulted. Put a new member in Runtime if
    // a copy must not inherit it, and beside the settings above if it must.
    NotCopied<Runtime> runtime_;
};

}  // namespace engine
