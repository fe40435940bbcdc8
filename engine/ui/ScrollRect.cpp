#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/object/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

ScrollRect::ScrollRect(const ScrollRect& o)
    : IEventSystemHandler(o),
      UIBehaviour(o),
      IInitializePotentialDragHandler(o),
      IBeginDragHandler(o),
      IDragHandler(o),
      IEndDragHandler(o),
      IScrollHandler(o),
      content_(o.content_),
      viewport_(o.viewport_),
      horizontal_(o.horizontal_),
      vertical_(o.vertical_),
      movementType_(o.movementType_),
      elasticity_(o.elasticity_),
      inertia_(o.inertia_),
      decelerationRate_(o.decelerationRate_),
      scrollSensitivity_(o.scrollSensitivity_),
      onValueChanged_(o.onValueChanged_) {}

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return RectTransform::Find(GetGameObject());
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    RectTransform* content = content_.Get();
    if (!view) return;
    viewBounds_ = view->GetRect();
    if (!content) {
        contentBounds_ = Rect();
        return;
    }
    // Content corners in the viewport's space.
    std::array<Vector3, 4> corners;
    content->GetWorldCorners(corners);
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
    const Vector2 excess = viewBounds_.Size() - size;
    if (excess.x > 0.0f) {
        centre.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.width;
    }
    if (excess.y > 0.0f) {
        centre.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.height;
    }
    contentBounds_ = Rect(centre - size * 0.5f, size);
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector2 mn = contentBounds_.Min(), mx = contentBounds_.Max();
    if (horizontal_) {
        mn.x += delta.x;
        mx.x += delta.x;
        const float maxOffset = viewBounds_.XMax() - mx.x, minOffset = viewBounds_.XMin() - mn.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (vertical_) {
        mn.y += delta.y;
        mx.y += delta.y;
        const float maxOffset = viewBounds_.YMax() - mx.y, minOffset = viewBounds_.YMin() - mn.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * Mathf::Sign(overStretching);
}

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
    velocity_ = Vector2::Zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.Button() != InputButton::Left || !IsActive()) return;
    UpdateBounds();
    pointerStartLocal_ = Vector2::Zero();
    RectTransform* view = ViewRect();
    if (view) RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.Position(), nullptr, pointerStartLocal_);
    if (RectTransform* c = content_.Get()) contentStartPosition_ = c->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.Button() != InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.Button() != InputButton::Left || !IsActive()) return;
    RectTransform* view = ViewRect();
    RectTransform* content = content_.Get();
    if (!view || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.Position(), nullptr, local)) return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, viewBounds_.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, viewBounds_.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive() || !content_) return;
    UpdateBounds();
    Vector2 delta = e.ScrollDelta();
    delta.y *= -1.0f;  // wheel up scrolls the content down
    if (vertical_ && !horizontal_ && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    if (horizontal_ && !vertical_ && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    if (vertical_ && !horizontal_) delta.x = 0.0f;
    if (horizontal_ && !vertical_) delta.y = 0.0f;
    Vector2 position = content_->AnchoredPosition() + delta * scrollSensitivity_;
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content_->AnchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2::Zero();
    havePrev_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = content_.Get();
    if (!content) return;
    UpdateBounds();
    const float dt = Time::UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::Zero());
    if (!dragging_ && dt > 0.0f && (offset.x != 0.0f || offset.y != 0.0f || velocity_.x != 0.0f || velocity_.y != 0.0f)) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType_ == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = velocity_[axis];
                position[axis] = Mathf::SmoothDamp(content->AnchoredPosition()[axis],
                                                   content->AnchoredPosition()[axis] + offset[axis], speed, elasticity_,
                                                   Mathf::Infinity, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                velocity_[axis] = speed;
            } else if (inertia_) {
                velocity_[axis] *= std::pow(decelerationRate_, dt);
                if (std::fabs(velocity_[axis]) < 1.0f) velocity_[axis] = 0.0f;
                position[axis] += velocity_[axis] * dt;
            } else {
                velocity_[axis] = 0.0f;
            }
        }
        if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_ && dt > 0.0f) {
        const Vector2 newVelocity = (content->AnchoredPosition() - prevPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0f);
    }
    const Vector2 pos = content->AnchoredPosition();
    if (!havePrev_ || !(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
        pos.x != prevPosition_.x || pos.y != prevPosition_.y) {
        const bool notify = havePrev_;
        prevViewBounds_ = viewBounds_;
        prevContentBounds_ = contentBounds_;
        prevPosition_ = pos;
        havePrev_ = true;
        if (notify) onValueChanged_.Invoke(NormalizedPosition());
    }
}

float ScrollRect::NormalizedAxis(int axis) {
    UpdateBounds();
    const float cs = contentBounds_.Size()[axis], vs = viewBounds_.Size()[axis];
    const float cmin = contentBounds_.Min()[axis], vmin = viewBounds_.Min()[axis];
    if (cs <= vs || Mathf::Approximately(cs, vs)) return vmin > cmin ? 1.0f : 0.0f;
    return (vmin - cmin) / (cs - vs);
}

float ScrollRect::HorizontalNormalizedPosition() { return NormalizedAxis(0); }
float ScrollRect::VerticalNormalizedPosition() { return NormalizedAxis(1); }

void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    RectTransform* content = content_.Get();
    if (!content) return;
    UpdateBounds();
    const float hidden = contentBounds_.Size()[axis] - viewBounds_.Size()[axis];
    const float minPosition = viewBounds_.Min()[axis] - value * hidden;
    const Vector2 ap = content->AnchoredPosition();
    const float newPos = ap[axis] + minPosition - contentBounds_.Min()[axis];
    if (std::fabs(ap[axis] - newPos) > 0.01f) {
        Vector2 p = ap;
        p[axis] = newPos;
        content->SetAnchoredPosition(p);
        velocity_[axis] = 0.0f;
        UpdateBounds();
    }
}

RectTransform* ScrollRect::Content() const { return content_.Get(); }

RectTransform* ScrollRect::Viewport() const { return viewport_.Get(); }

}  // namespace engine
