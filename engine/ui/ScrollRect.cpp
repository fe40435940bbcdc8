/*
 * Scrolls a content rectangle within a view by changing its anchored position. UpdateBounds brings
 * both into the view's local space, and CalculateOffset tells from these bounds how far the
 * content must go back to cover the view. Drag and wheel handlers set a position at once, while
 * LateUpdate does the spring, the inertia and the change notice. They share runtime_, whose bounds
 * must be refreshed after the content moves and before an offset is computed.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/object/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

// Falls back to this object's own rectangle when no viewport is set.
RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return RectTransform::Find(GetGameObject());
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    RectTransform* content = content_.Get();
    if (!view) return;
    runtime_.viewBounds = view->GetRect();
    if (!content) {
        runtime_.contentBounds = Rect();
        return;
    }
    // Content corners in the viewport's space.
    std::array<Vector3, 4> corners;
    content->GetWorldCorners(corners);
    // The infinities let the first corner set all four limits. Taking the extremes of the corners
    // gives an enclosing box even when the content is rotated against the view.
    float x0 = Mathf::Infinity, y0 = Mathf::Infinity, x1 = -Mathf::Infinity, y1 = -Mathf::Infinity;
    for (const Vector3& c : corners) {
        const Vector3 l = view->GetTransform()->InverseTransformPoint(c);
        x0 = Mathf::Min(x0, l.x);
        y0 = Mathf::Min(y0, l.y);
        x1 = Mathf::Max(x1, l.x);
        y1 = Mathf::Max(y1, l.y);
    }
    Rect b = Rect::MinMaxRect(x0, y0, x1, y1);
    // Content smaller than the view is treated as the view's size, placed by its pivot.
    const Vector2 pivot = content->Pivot();
    Vector2 size = b.Size(), centre = b.Center();
    const Vector2 excess = runtime_.viewBounds.Size() - size;
    if (excess.x > 0.0f) {
        // With a view from -100 to 100 and content from -100 to 0 with pivot 0, the excess is 100
        // and the centre moves from -50 to 0. The bounds then match the view, so content resting
        // at its pivot's side needs no correction.
        centre.x -= excess.x * (pivot.x - 0.5f);
        size.x = runtime_.viewBounds.width;
    }
    if (excess.y > 0.0f) {
        centre.y -= excess.y * (pivot.y - 0.5f);
        size.y = runtime_.viewBounds.height;
    }
    runtime_.contentBounds = Rect(centre - size * 0.5f, size);
}

// Returns the correction needed if the content were moved by delta; zero means it would still
// cover the view. With the view at 0 to 100 and content at 0 to 300, a delta of 20 opens a gap on
// the left and yields -20. Gaps up to 0.001 are ignored, and an axis that does not scroll gets no
// correction.
Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector2 mn = runtime_.contentBounds.Min(), mx = runtime_.contentBounds.Max();
    if (horizontal_) {
        mn.x += delta.x;
        mx.x += delta.x;
        const float maxOffset = runtime_.viewBounds.XMax() - mx.x, minOffset = runtime_.viewBounds.XMin() - mn.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical_) {
        mn.y += delta.y;
        mx.y += delta.y;
        const float maxOffset = runtime_.viewBounds.YMax() - mx.y, minOffset = runtime_.viewBounds.YMin() - mn.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

// Resistance past the edge: the result grows ever more slowly and stays below the view size. A
// stretch of 100 in a view of 200 gives about 43, with the sign of the input.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

// An axis that does not scroll keeps its current value, whatever the caller asks for. The bounds
// are refreshed after a move, so later reads in the same frame are current.
void ScrollRect::SetContentAnchoredPosition(const Vector2& p) {
    RectTransform* content = content_.Get();
    if (!content) return;
    Vector2 target = p, current = content->AnchoredPosition();
    if (!horizontal_) target.x = current.x;
    if (!vertical_) target.y = current.y;
    if (target.x != current.x || target.y != current.y) {
        content->SetAnchoredPosition(target);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.Button() != InputButton::Left) return;
    // Stops content that is still gliding, before a drag has begun.
    runtime_.velocity = Vector2::Zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.Button() != InputButton::Left || !IsActive()) return;
    UpdateBounds();
    // Stays zero if there is no view or the point cannot be projected onto it.
    runtime_.pointerStartLocal = Vector2::Zero();
    RectTransform* view = ViewRect();
    if (view) RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.Position(), nullptr, runtime_.pointerStartLocal);
    if (RectTransform* c = content_.Get()) runtime_.contentStartPosition = c->AnchoredPosition();
    runtime_.dragging = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.Button() != InputButton::Left) return;
    runtime_.dragging = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!runtime_.dragging || e.Button() != InputButton::Left || !IsActive()) return;
    RectTransform* view = ViewRect();
    RectTransform* content = content_.Get();
    if (!view || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.Position(), nullptr, local)) return;
    UpdateBounds();
    // Worked out from the start of the drag rather than added up per event, so the edge correction
    // and rubber pull below do not accumulate.
    Vector2 position = runtime_.contentStartPosition + (local - runtime_.pointerStartLocal);
    // The bounds reflect the current position, so the offset is asked for the step from there to
    // the target.
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        // The offset has already brought the content back to the edge; this lets it out again by
        // the damped amount. Pulled 100 too far in a view of 200, it rests about 43 past the edge.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, runtime_.viewBounds.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, runtime_.viewBounds.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive() || !content_) return;
    UpdateBounds();
    Vector2 delta = e.ScrollDelta();
    delta.y *= -1.0f;  // wheel up scrolls the content down
    // With one scrolling axis, the stronger wheel direction drives it: a scroll of (5, 2) on a
    // vertical list becomes (5, -2) after the flip, and y then takes 5.
    if (vertical_ && !horizontal_ && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    if (horizontal_ && !vertical_ && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    if (vertical_ && !horizontal_) delta.x = 0.0f;
    if (horizontal_ && !vertical_) delta.y = 0.0f;
    Vector2 position = content_->AnchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may overshoot here; LateUpdate springs it back.
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content_->AnchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    runtime_.dragging = false;
    runtime_.velocity = Vector2::Zero();
    // The first LateUpdate after enabling then records the state without a notice.
    runtime_.havePrev = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.Get();
    if (!content) return;
    UpdateBounds();
    // Unscaled time keeps the spring and inertia running while game time is paused or slowed.
    const float dt = Time::UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::Zero());
    if (!runtime_.dragging && dt > 0.0f && (offset.x != 0.0f || offset.y != 0.0f || runtime_.velocity.x != 0.0f || runtime_.velocity.y != 0.0f)) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType_ == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = runtime_.velocity[axis];
                // The spring takes precedence over inertia on an axis that is out of bounds. It
                // starts from the current velocity, so a fling passes smoothly into the return.
                position[axis] = Mathf::SmoothDamp(content->AnchoredPosition()[axis],
                                                   content->AnchoredPosition()[axis] + offset[axis], speed, elasticity_,
                                                   Mathf::Infinity, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                runtime_.velocity[axis] = speed;
            } else if (inertia_) {
                // Raising the rate to the power of dt makes the slowdown independent of the frame
                // rate: at a rate of 0.25, a velocity of 100 falls to 50 after half a second, in
                // however many frames.
                runtime_.velocity[axis] *= std::pow(decelerationRate_, dt);
                if (std::fabs(runtime_.velocity[axis]) < 1.0f) runtime_.velocity[axis] = 0.0f;
                position[axis] += runtime_.velocity[axis] * dt;
            } else {
                runtime_.velocity[axis] = 0.0f;
            }
        }
        // Inertia may have carried the content past an edge, so the step is cut back before it is
        // applied.
        if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (runtime_.dragging && inertia_ && dt > 0.0f) {
        // Measures the drag's speed for the glide after release. prevPosition still holds the
        // position recorded by an earlier LateUpdate, so this must come before the block that
        // overwrites it.
        const Vector2 newVelocity = (content->AnchoredPosition() - runtime_.prevPosition) / dt;
        // Blending evens out jerky input: at dt = 0.02 a fifth of the new velocity is taken in.
        runtime_.velocity = Vector2::Lerp(runtime_.velocity, newVelocity, dt * 10.0f);
    }
    const Vector2 pos = content->AnchoredPosition();
    if (!runtime_.havePrev || !(runtime_.viewBounds == runtime_.prevViewBounds) || !(runtime_.contentBounds == runtime_.prevContentBounds) ||
        pos.x != runtime_.prevPosition.x || pos.y != runtime_.prevPosition.y) {
        const bool notify = runtime_.havePrev;
        runtime_.prevViewBounds = runtime_.viewBounds;
        runtime_.prevContentBounds = runtime_.contentBounds;
        runtime_.prevPosition = pos;
        runtime_.havePrev = true;
        // The record is stored before the call, so a listener that moves the content causes
        // another notice on the next LateUpdate.
        if (notify) onValueChanged_.Invoke(NormalizedPosition());
    }
}

float ScrollRect::NormalizedAxis(int axis) {
    UpdateBounds();
    const float cs = runtime_.contentBounds.Size()[axis], vs = runtime_.viewBounds.Size()[axis];
    const float cmin = runtime_.contentBounds.Min()[axis], vmin = runtime_.viewBounds.Min()[axis];
    // Content that fits has no scroll range; answering 0 or 1 here also avoids dividing by zero.
    if (cs <= vs || Mathf::Approximately(cs, vs)) return vmin > cmin ? 1.0f : 0.0f;
    // The share of the hidden length lying before the view: content 300 long starting at -50, in a
    // view of 100 starting at 0, gives 50 / 200 = 0.25. It is not clamped, so overshoot falls
    // outside 0 to 1.
    return (vmin - cmin) / (cs - vs);
}

float ScrollRect::HorizontalNormalizedPosition() { return NormalizedAxis(0); }
float ScrollRect::VerticalNormalizedPosition() { return NormalizedAxis(1); }

// The reverse of NormalizedAxis: 0.25 with 200 hidden and the view starting at 0 puts the
// content's start at -50, and the anchored position shifts by the difference. It writes to the
// content directly, so it also works on an axis that users cannot scroll.
void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    RectTransform* content = content_.Get();
    if (!content) return;
    UpdateBounds();
    const float hidden = runtime_.contentBounds.Size()[axis] - runtime_.viewBounds.Size()[axis];
    const float minPosition = runtime_.viewBounds.Min()[axis] - value * hidden;
    const Vector2 ap = content->AnchoredPosition();
    const float newPos = ap[axis] + minPosition - runtime_.contentBounds.Min()[axis];
    if (std::fabs(ap[axis] - newPos) > 0.01f) {
        Vector2 p = ap;
        p[axis] = newPos;
        content->SetAnchoredPosition(p);
        // Left-over inertia would carry the content away from the position just set.
        runtime_.velocity[axis] = 0.0f;
        UpdateBounds();
    }
}

RectTransform* ScrollRect::Content() const { return content_.Get(); }

RectTransform* ScrollRect::Viewport() const { return viewport_.Get(); }

}  // namespace engine
