/*
 * Stores the totals a group reports for each axis and turns alignment and padding into child
 * positions. Axis 0 is horizontal and axis 1 vertical throughout.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/UINode.h"

namespace engine {

void LayoutGroup::AddToNode(UINode& node) {
    UINode::Claim(node.layoutGroup, this);
    node.AddLayoutElement(this);
}

int32_t LayoutGroup::ChildCount() const {
    int32_t n = 0;
    ForEachChild([&](RectTransform&) { ++n; });
    return n;
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[size_t(axis)] = totalMin;
    totalPreferred_[size_t(axis)] = totalPreferred;
    totalFlexible_[size_t(axis)] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalAlignment(childAlignment_) : VerticalAlignment(childAlignment_);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + PaddingOnAxis(axis);
    const float available = GetRectTransform()->GetRect().Size()[axis];
    const float surplus = available - required;
    // With 200 available, 120 required including padding, 10 of leading padding and an alignment
    // of 0.5, the start is 10 + 80 * 0.5 = 50. When the children do not fit, the surplus is
    // negative and any alignment above 0 moves the start back.
    return float(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child.SizeDelta()[axis]);
}

// Replaces the anchors on both axes, but changes position and sizeDelta on the given axis alone.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    const Vector2 up{0.0f, 1.0f};
    Vector2 sd = child.SizeDelta();
    sd[axis] = size;
    Vector2 ap = child.AnchoredPosition();
    // The anchored position refers to the pivot, not the edge: on y, pos 10 with size 40 and pivot
    // 0.5 gives -10 - 20 = -30.
    const float pivot = child.Pivot()[axis];
    // Positions run right along x and down along y from the top-left corner.
    ap[axis] = axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot);
    child.Set(up, up, child.Pivot(), ap, sd);
}

}  // namespace engine
