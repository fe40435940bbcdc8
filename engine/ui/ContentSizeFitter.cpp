/*
 * Measures the content along one axis and gives the rectangle that size, leaving unconstrained
 * axes alone.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UINode.h"

namespace engine {

void ContentSizeFitter::AddToNode(UINode& node) { UINode::Claim(node.sizeFitter, this); }

// The axis is 0 for horizontal and 1 for vertical; it indexes fit_ and is cast to
// RectTransform::Axis, so both must keep the same numbering.
void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = fit_[axis];
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rt = GetRectTransform();
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis(axis), size);
}

}  // namespace engine
