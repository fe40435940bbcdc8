#pragma once
// A rectangle in its parent's rectangle: anchors, pivot, anchored position and size delta.
// It sits beside the object's Transform and drives its local position, so that the world
// position of an element of an overlay canvas is its screen position. Moving the Transform
// directly also moves the rectangle (the anchored position follows).
#include <array>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/UINode.h"

namespace engine {

class GameObject;

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    // The object's RectTransform, added when missing (null for a null object).
    static RectTransform* Of(GameObject* go);
    // The object's RectTransform or null.
    static RectTransform* Find(const GameObject* go);

    const Vector2& AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& v);
    const Vector2& AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& v);
    const Vector2& Pivot() const { return pivot_; }
    void SetPivot(const Vector2& v);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v);
    Vector3 AnchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);
    const Vector2& SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& v);
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(const Vector2& v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(const Vector2& v);
    // Sets anchors, pivot, anchored position and size delta in one go (one propagation).
    void Set(const Vector2& anchorMin, const Vector2& anchorMax, const Vector2& pivot, const Vector2& anchoredPosition,
             const Vector2& sizeDelta);

    // In local space, relative to the pivot.
    engine::Rect GetRect() const;
    // Bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(std::array<Vector3, 4>& corners) const;
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent's RectTransform (null when the parent has none or there is no parent).
    RectTransform* ParentRect() const;
    // Active UI parts of this object; refreshed by the UI module.
    const UINode& Node() const { return node_; }
    // Rebuilds the node from the object's components in play, leaving one out.
    void RefreshNode(const Component* leaving = nullptr);

    // Picks up moves of the Transform and parent changes made behind the rectangle's back.
    void Sync() const;

private:
    Vector2 AnchorReference() const;
    void Apply();
    void PropagateToChildren();
    // Sets one of anchors, pivot or size, then lays out this rectangle and its children.
    void Reshape(Vector2& field, const Vector2& v);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Vector2 anchoredPosition_;
    // What the Transform held when last written or read, and the parent it was relative to.
    mutable Vector3 lastLocal_;
    // The parent last synced with; in a copy it names the copy's own parent (remapped),
    // so a copy placed elsewhere sees a new parent and keeps its anchored position.
    mutable Handle<Transform> lastParent_;
    mutable bool synced_ = false;
    NotCopied<UINode> node_;
};

}  // namespace engine
